// Terminal backend (ncursesw): placeholder until the backend lands.
namespace vx {}
