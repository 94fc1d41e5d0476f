// Keeps the game library non-empty while its folders fill in; every behaviour registers itself
// with the type registry from its own source file.
namespace game {
int linkAnchor = 0;
}
