/*
 * Checks that the includes of a source tree follow the links between its build targets.
 * LayerStack::read turns a text manifest into links and file owners; layerFaults then reports
 * targets that link in a circle and passes each project file to checkFile, which asks whether a
 * file's owners reach the owners of what it includes. drawingFaults compares the same stack with a
 * drawn table of layers. Faults are collected as lines of text, and an empty list means that none
 * was found.
 */
#include "tests/layers/LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Always with forward slashes, so that the folder matches the manifest's paths on every platform;
// a file in the root gives an empty text.
std::string folderOf(const std::string& file)
{
    return fs::path(file).parent_path().generic_string();
}

bool isHeader(const std::string& file)
{
    return fs::path(file).extension() == ".h";
}

bool isProjectFile(const fs::path& path)
{
    const auto extension = path.extension();
    return extension == ".cpp" || extension == ".h";
}

// Folders the check does not read: the tests and benches (above every
// layer), hidden folders and build folders.
bool skipped(const fs::path& root, const fs::directory_entry& entry)
{
    // The names tests and bench count only directly under the root, while hidden and build folders
    // are left out at any depth.
    const auto name = entry.path().filename().string();
    if (entry.path().parent_path() == root && (name == "tests" || name == "bench"))
        return true;
    return name.starts_with(".") || fs::exists(entry.path() / "CMakeCache.txt");
}

std::vector<std::string> projectFiles(const fs::path& root)
{
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && skipped(root, *it)) {
            // Keeps the iterator from entering the folder; continue alone would skip only the
            // folder's own entry.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && isProjectFile(it->path()))
            files.push_back(fs::relative(it->path(), root).generic_string());
    }
    // The order of a directory walk is unspecified; sorting makes the faults come out the same way
    // each time.
    std::sort(files.begin(), files.end());
    return files;
}

// The project file an include names: beside the including file first, then
// from the checkout's root (the include folder of every target); empty for
// a system, generated or test file.
std::string includedFile(const fs::path& root, const std::string& from, const std::string& name)
{
    // The empty second base stands for the root. Normalising resolves dots, so "../y.h" included
    // from a/b/x.cpp becomes a/y.h, the form the manifest's paths are compared with.
    for (const fs::path& base : {fs::path(folderOf(from)), fs::path()}) {
        const auto relative = (base / name).lexically_normal();
        if (fs::is_regular_file(root / relative))
            return relative.generic_string();
    }
    return {};
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Adds one fault for a file without owner and reads no further. Otherwise each target that owns
// the file must reach at least one owner of every project header it includes.
void checkFile(const fs::path& root, const LayerStack& stack, const std::string& file, std::vector<std::string>& faults)
{
    const auto owners = stack.owners(file);
    if (owners.empty()) {
        faults.push_back(file + ": belongs to no target (list it in its library's sources)");
        return;
    }
    // Matches quoted includes only; those in angle brackets are not examined.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::ifstream in(root / file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include))
            continue;
        const auto header = includedFile(root, file, match[1]);
        if (header.empty() || header.starts_with("tests/") || header.starts_with("bench/"))
            continue;
        const auto below = stack.owners(header);
        for (const auto& owner : owners) {
            bool reached = false;
            for (const auto& target : below)
                reached = reached || stack.reaches(owner, target);
            // A header without owner gives no fault here, since it gets its own when its turn
            // comes.
            if (!reached && !below.empty())
                faults.push_back(file + ":" + std::to_string(number) + ": " + owner + " includes " + header + " of "
                    + joined(below) + ", which " + owner + " does not link");
        }
    }
}

} // namespace

// The manifest is read as pairs of words, so a path can not contain spaces. Link and file lines
// belong to the last library or program named above them.
LayerStack LayerStack::read(const std::string& manifest)
{
    LayerStack stack;
    std::istringstream lines(manifest);
    std::string kind, value, target;
    bool library = false;
    while (lines >> kind >> value) {
        if (kind == "library" || kind == "program") {
            target = value;
            library = kind == "library";
            // Creates an empty entry, so that a target without links is still known to links() and
            // to the drawing check.
            stack.m_links[target];
        } else if (kind == "link") {
            stack.m_links[target].insert(value);
        } else if (kind == "file") {
            stack.m_owners[value].push_back(target);
            // Only libraries claim their folder; a program owns just the files listed for it.
            if (library)
                stack.m_folderTargets[folderOf(value)].insert(target);
        }
    }
    return stack;
}

// A listed file has the targets that list it. An unlisted header falls to the library of its
// folder, but only if there is exactly one; with two the owner would be ambiguous and the result
// is empty.
std::vector<std::string> LayerStack::owners(const std::string& file) const
{
    if (const auto it = m_owners.find(file); it != m_owners.end())
        return it->second;
    const auto folder = m_folderTargets.find(folderOf(file));
    if (isHeader(file) && folder != m_folderTargets.end() && folder->second.size() == 1)
        return {*folder->second.begin()};
    return {};
}

// Follows links of links. A target reaches itself, and the seen set makes the search end even when
// links form a circle.
bool LayerStack::reaches(const std::string& from, const std::string& to) const
{
    std::set<std::string> seen{from};
    std::vector<std::string> open{from};
    while (!open.empty()) {
        const auto target = open.back();
        open.pop_back();
        if (target == to)
            return true;
        const auto links = m_links.find(target);
        if (links == m_links.end())
            continue;
        for (const auto& link : links->second)
            if (seen.insert(link).second)
                open.push_back(link);
    }
    return false;
}

namespace {

// The targets of the drawing, from the bottom up.
std::vector<std::string> drawnTargets(const std::string& drawing)
{
    // A row is a layer number, a cell that is passed over, and a cell with the targets in
    // backquotes. Headings and separators have no number and do not match.
    static const std::regex row(R"(^\|\s*(\d+)\s*\|[^|]*\|([^|]*)\|)");
    static const std::regex name("`([^`]+)`");
    std::map<int, std::vector<std::string>> layers;
    std::istringstream lines(drawing);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (!std::regex_search(line, match, row))
            continue;
        // The map sorts by layer number, so the rows may be drawn in either direction.
        auto& targets = layers[std::stoi(match[1])];
        const std::string cell = match[2];
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator(); ++it)
            targets.push_back((*it)[1]);
    }
    std::vector<std::string> order;
    for (const auto& [layer, targets] : layers)
        order.insert(order.end(), targets.begin(), targets.end());
    return order;
}

} // namespace

// Places count through the whole drawing, so order matters within a row too: with a before b in
// one layer, b may link a, but a linking b is a fault.
std::vector<std::string> drawingFaults(const std::string& drawing, const LayerStack& stack)
{
    std::vector<std::string> faults;
    std::map<std::string, size_t> place;
    const auto order = drawnTargets(drawing);
    for (size_t i = 0; i < order.size(); ++i) {
        if (!stack.links().count(order[i]))
            faults.push_back(order[i] + " is drawn but is no target");
        if (!place.emplace(order[i], i).second)
            faults.push_back(order[i] + " is drawn twice");
    }
    for (const auto& [target, links] : stack.links()) {
        const auto at = place.find(target);
        if (at == place.end()) {
            faults.push_back(target + " is not drawn");
            continue;
        }
        for (const auto& link : links)
            if (const auto below = place.find(link); below != place.end() && below->second > at->second)
                faults.push_back(target + " links " + link + ", drawn above it");
    }
    return faults;
}

// Looks only at links to a later name, so two targets linking each other are reported once. No
// circle of several targets is missed, as it must contain such a link.
std::vector<std::string> LayerStack::cycles() const
{
    std::vector<std::string> faults;
    for (const auto& [target, links] : m_links)
        for (const auto& link : links)
            if (target < link && reaches(link, target))
                faults.push_back(target + " and " + link + " link each other: the stack runs one way");
    return faults;
}

std::vector<std::string> layerFaults(const fs::path& root, const LayerStack& stack)
{
    // Targets in a circle all reach each other, so the include check would pass between them; the
    // circle has to be reported by itself.
    auto faults = stack.cycles();
    for (const auto& file : projectFiles(root))
        checkFile(root, stack, file, faults);
    return faults;
}
