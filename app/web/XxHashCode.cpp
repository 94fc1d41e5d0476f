// xxHash's code, which the desktop build takes from Debian's libxxhash: in the browser it is
// compiled here, once (alone, since the header must come in first with it).
#define XXH_STATIC_LINKING_ONLY
#define XXH_IMPLEMENTATION
#include <xxhash.h>
