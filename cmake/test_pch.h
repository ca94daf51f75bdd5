// Precompiled once for the test programs: the test framework's headers, which every test
// source includes.
#pragma once

// GCC 12 at -O2 reports copies of overlapping or oversized ranges inside the standard
// library's char_traits (GCC bugs 105329 and 105651) wherever it inlines a short string
// built as "literal" + std::string or assigned a literal: the reports point into the
// library headers, which cannot change. They are switched off for those headers only; the
// test code itself keeps every warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#pragma GCC diagnostic pop

#include <gmock/gmock.h>
#include <gtest/gtest.h>
