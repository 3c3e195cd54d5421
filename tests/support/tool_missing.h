// A test whose outside tool (a package the tests use) is missing skips with
// the reason on a developer's machine, but fails in CI, which installs every
// such tool: there no test may pass by not running.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#define VOCA_SKIP_WITHOUT_TOOL(reason)                                  \
  do {                                                                  \
    if (std::getenv("CI") != nullptr) FAIL() << (reason) << " (in CI)"; \
    GTEST_SKIP() << (reason);                                           \
  } while (0)
