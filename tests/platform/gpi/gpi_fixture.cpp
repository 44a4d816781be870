#include "gpi_fixture.h"

#include <sstream>

#include "tests/support/test_env.h"

namespace gpitest {

}  // namespace gpitest
