// The Win32 error codes of the form's operations as the program's error
// numbers; the table is pure, so it is checked on every system.
#include <gtest/gtest.h>

#include "form_file.h"

namespace appgen {
namespace {

TEST(FormFileErrors, Win32ErrorsMapToTheProgramsNumbers) {
  struct Case {
    std::uint32_t win32Error;
    int errorNumber;
    const char* name;
  };
  const Case cases[] = {
      {5, 75, "access denied"},       {32, 75, "sharing violation"},  {33, 75, "lock violation"},
      {19, 70, "write-protected"},    {21, 71, "not ready"},          {4, 67, "too many open files"},
      {3, 76, "path not found"},      {2, 76, "file not found"},      {112, 61, "disk full"},
      {39, 61, "handle disk full"},   {1295, 61, "quota exceeded"},   {23, 72, "CRC error"},
      {29, 72, "write fault"},        {1117, 72, "I/O device error"}, {87, 57, "invalid parameter"},
      {123, 57, "invalid name"},      {0, 57, "no error at all"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberForWin32(c.win32Error), c.errorNumber) << c.name;
}

}  // namespace
}  // namespace appgen
