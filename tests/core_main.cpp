// The one main of the plain C++ tests: doctest's own, with its command line
// (--test-case=, --subcase=, --success ...).
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>
