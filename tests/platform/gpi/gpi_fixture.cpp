#include "gpi_fixture.h"

#include <sstream>

#include "support/test_env.h"

namespace gpitest {

}  // namespace gpitest
