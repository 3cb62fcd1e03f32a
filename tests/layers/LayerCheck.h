#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// The stack of the project's targets as the build declares it (the manifest
// orblek_write_layers writes): each target's links to other project targets
// and the files it compiles. An include runs down the stack when the header
// belongs to the including file's target or to a target that target links,
// directly or through the targets it links.
class LayerStack {
public:
    static LayerStack read(const std::string& manifest);

    // The targets a file belongs to: those that list it, or for a header no
    // target lists, the one library of the files beside it (a folder of
    // two libraries lists its headers of neither source in one of them).
    std::vector<std::string> owners(const std::string& file) const;
    bool reaches(const std::string& from, const std::string& to) const;
    // Each pair of targets that link each other, directly or not.
    std::vector<std::string> cycles() const;
    // Each target and the project targets it links.
    const std::map<std::string, std::set<std::string>>& links() const { return m_links; }

private:
    std::map<std::string, std::set<std::string>> m_links;
    std::map<std::string, std::vector<std::string>> m_owners;
    std::map<std::string, std::set<std::string>> m_folderTargets;
};

// Each fault, one line: a cycle of targets; "file:line: target includes
// header of target, which target does not link"; a file that belongs to no
// target. Files are relative to root; the folders tests/ and bench/ and
// build folders are not read.
std::vector<std::string> layerFaults(const std::filesystem::path& root, const LayerStack& stack);

// Where the drawing of the stack (the table of docs/layers.md: rows "| layer |
// folder | `target` `target` ... | what it holds |", a target above those to
// its left and those of lower layers) differs from the stack: a target it
// leaves out or names twice, a name of no target, a link that runs up it.
std::vector<std::string> drawingFaults(const std::string& drawing, const LayerStack& stack);
