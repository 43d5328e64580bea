/*
 * Makes the temporary folder delete itself when its owner is destroyed.
 */
#include "support/test_support.h"

namespace nimbral::test {

TempWorkFolder::TempWorkFolder() {
    dir_.setAutoRemove(true);
}

} // namespace nimbral::test
