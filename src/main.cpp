// The program: builds the terminal platform and runs the shell.
int main() { return 0; }
