// veldrix-admin: placeholder until the database tool lands.
int main() { return 2; }
