// tests/testing/guide_doctest.cpp -- the doctest example of docs/testing.md,
// built and run as it stands there where doctest is installed.
// SPDX-License-Identifier: MIT

// docs/testing.md shows what follows.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>
#include <tesseline/testing.h>

int picker_main(int argc, char** argv); // examples/picker.cpp, built with -Dmain=picker_main

using namespace tesseline::testing;

TEST_CASE("End takes the bar to the last element")
{
    run_options options;
    options.program_name = "example-picker";
    pilot run(picker_main, options);
    run.press("End");
    CHECK(run.screen().row_text(25).find("Zn  30 of 30") != std::string::npos);
    CHECK(check_snapshot(run, "guide_end"));

    run.close_keys();
    CHECK(run.ending().status == 2);
    CHECK(run.ending().message == "example-picker: key script exhausted at key read 3\n");
}
// The example ends here.
