/*
 * Checks the include rules twice: on the project itself, with the manifest the build wrote, and on
 * small checkouts made in a temporary folder or held in strings. Each test turns manifest text
 * into a LayerStack, runs a check over files or a drawing, and joins the faults into one text, so
 * that a failure prints them and an expected result fixes their wording and order.
 */
#include "tests/layers/LayerCheck.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path)
{
    // A file that does not open gives an empty text rather than an error, so a missing manifest
    // shows up as failed expectations further on.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lines(const std::vector<std::string>& faults)
{
    std::string text;
    for (const auto& fault : faults)
        text += fault + "\n";
    return text;
}

void writeFile(const fs::path& path, const std::string& text)
{
    // An output stream makes no folders, so they are made first. The unnamed stream closes at the
    // end of its statement, which puts the text on disk before a check reads it.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

LayerStack buildStack()
{
    return LayerStack::read(readText(TestEnvironment::buildPath(ORBLEK_LAYERS_FILE).toStdString()));
}

fs::path sourceRoot()
{
    return TestEnvironment::buildPath(ORBLEK_SOURCE_ROOT).toStdString();
}

} // namespace

TEST(Layers, EveryIncludeOfTheProgramRunsDownTheStackOfItsTargets)
{
    const auto stack = buildStack();
    // The manifest holds the build's targets: a screen library sits on its
    // data library, and the data library does not reach its screens.
    ASSERT_EQ(stack.owners("sales/ui/SalesUi.cpp"), std::vector<std::string>{"sales_ui"});
    ASSERT_TRUE(stack.reaches("sales_ui", "sales"));
    ASSERT_FALSE(stack.reaches("sales", "sales_ui"));

    const auto faults = layerFaults(sourceRoot(), stack);
    EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST(Layers, TheStackDrawnInTheDocumentsIsTheStackTheBuildDeclares)
{
    const auto faults = drawingFaults(readText(sourceRoot() / "docs/layers.md"), buildStack());
    EXPECT_TRUE(faults.empty()) << lines(faults);
}

// A small checkout: "low" below "high", each with a source and a header of
// its own, and a header-only header in low's folder.
TEST(Layers, AnIncludeUpTheStackAFileOfNoTargetAndACycleAreNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path root = dir.path().toStdString();
    writeFile(root / "low/Low.h", "#pragma once\n");
    writeFile(root / "low/Only.h", "#pragma once\n");
    // The third include has blanks before and after its # sign and must still be found, as the
    // "low/Low.cpp:3" below expects. "Only.h" is named from the file's own folder.
    writeFile(root / "low/Low.cpp", "#include \"low/Low.h\"\n#include \"Only.h\"\n  # include \"high/High.h\"\n");
    writeFile(root / "high/High.h", "#pragma once\n#include \"low/Low.h\"\n");
    // "../low/Only.h" leads from high/ to a header no target lists. It counts as low's, and high
    // links low, so no fault follows. Neither does <vector>, a header outside the project.
    writeFile(root / "high/High.cpp", "#include \"high/High.h\"\n#include \"../low/Only.h\"\n#include <vector>\n");
    writeFile(root / "loose/Loose.cpp", "");
    // This file would belong to no target, but tests/ is not read, so the expected text has no
    // line for it.
    writeFile(root / "tests/LowTest.cpp", "#include \"high/High.h\"\n");
    const auto manifest = "library low\nfile low/Low.cpp\nfile low/Low.h\n"
                          "library high\nlink low\nfile high/High.cpp\nfile high/High.h\n";

    EXPECT_EQ(lines(layerFaults(root, LayerStack::read(manifest))),
        "loose/Loose.cpp: belongs to no target (list it in its library's sources)\n"
        "low/Low.cpp:3: low includes high/High.h of high, which low does not link\n");

    // Naming low a second time adds a link to it. The ring is then low to low2, low2 to high and
    // high back to low.
    const auto cycle = LayerStack::read(std::string(manifest) + "library low2\nlink high\nlibrary low\nlink low2\n");
    EXPECT_EQ(lines(cycle.cycles()), "high and low link each other: the stack runs one way\n"
                                     "low and low2 link each other: the stack runs one way\n");

    // A higher layer number stands higher in the stack. Here low is in layer 1 and high in layer
    // 0, so high's link to low runs up.
    const auto drawing = "| Layer | Folder | Targets | What |\n|---|---|---|---|\n"
                         "| 1 | `low/` | `low` | What low holds. |\n"
                         "| 0 | `high/` | `high` `gone` | What high holds. |\n";
    EXPECT_EQ(lines(drawingFaults(drawing, LayerStack::read(manifest))),
        "gone is drawn but is no target\n"
        "high links low, drawn above it\n");
    EXPECT_EQ(lines(drawingFaults("| 0 | `low/` | `low` `low` | |\n", LayerStack::read(manifest))),
        "low is drawn twice\n"
        "high is not drawn\n");
}
