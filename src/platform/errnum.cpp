/*
 * Gives the shared error number its one definition, initially 0.
 */
#include "platform/errnum.h"

namespace vx {
int errnum = 0;
}
