// Writing a synthesised board into an installation folder: the board
// program's files under cad/, the type library records merged into the
// library file, and beside them the scene and the truth.

#include "tools/boardsynth/lib/BoardSynth.h"
#include "tools/boardsynth/lib/SeededRandom.h"

#include "engine/inspection/plan/ProXmlFile.h"
#include "platform/paths/Files.h"
#include "platform/text/Text.h"

#include <fstream>
#include <set>
#include <sstream>

namespace kyv::boardsynth
{

namespace
{

// Both limits are inclusive: a library of exactly 64 MiB (67108864 bytes) or a config of exactly 1
// MiB (1048576 bytes) is still read, and one byte more is refused before the content is loaded.
constexpr std::uintmax_t kMaxLibraryBytes = 64u << 20;
constexpr std::uintmax_t kMaxConfigBytes = 1u << 20;

std::string XmlEscaped(std::string_view text)
{
    return kyv::text::EscapeXml(text, kyv::text::kXmlEscapeBasic);
}

// Sets a top-level value of the board settings text; false when it has no
// such value.
bool SetProXmlValue(std::string& text, const std::string& name, const std::string& value)
{
    // A top-level element: one tab at the start of its line.
    const std::string open = "\n\t<" + name;
    const std::string close = "</" + name + ">";
    // The character after the name keeps a short name from matching a longer one, so "Scan" does
    // not find "<ScanSpeed>". The form with attributes is tried first, then the bare one. An
    // element written as "<Name/>" matches neither and counts as absent.
    std::size_t at = text.find(open + " ");
    if (at == std::string::npos)
        at = text.find(open + ">");
    // A failed search is carried along as npos, so the one test below covers a missing element, an
    // unended opening tag and a missing closing tag.
    const std::size_t start = at == std::string::npos ? at : text.find('>', at);
    const std::size_t end = start == std::string::npos ? start : text.find(close, start);
    if (end == std::string::npos)
        return false;
    // Only the characters between the two tags change, and attributes stay. In
    // "<Points>12</Points>" start is the first '>' and end the '<' of the closing tag, so end -
    // start - 1 = 2 characters are replaced.
    text.replace(start + 1, end - start - 1, XmlEscaped(value));
    return true;
}

// The default board settings with the top-level values of `settings`; an
// unknown name is an error. With the pad steps, the reference-plane values
// too, those the default lacks added last under the root.
bool ProXmlText(const ProXmlSettings& settings, const BoardSpec& spec, std::string& text,
                std::string& error)
{
    text = DefaultProXmlText();
    for (const auto& [name, value] : settings)
        if (!SetProXmlValue(text, name, value))
        {
            // The text may already hold some of the settings here. WriteInstallation calls this
            // before its first write and returns on false, so a half-changed text reaches no file.
            error = "the board settings have no value \"" + name + "\"";
            return false;
        }
    if (!spec.padSteps)
        return true;
    // These come after the caller's settings and so win over them. front() needs VendorsOf to give
    // at least one vendor whenever padSteps is set. Each added line goes directly before the last
    // "</Config>", which keeps the added values in their listed order; the default text must hold
    // that closing tag, as insert throws at npos.
    for (const auto& [name, value] : RefPlaneProXmlSettings(VendorsOf(spec).front()))
        if (!SetProXmlValue(text, name, value))
            text.insert(text.rfind("</Config>"),
                        "\t<" + name + ">" + XmlEscaped(value) + "</" + name + ">\n");
    return true;
}

// Writes one file, making its folder first. The result of making the folder is not tested by
// itself; the write decides. A file joins `written` only once it is complete, so after a failure
// the list still tells what was put on disk.
bool Write(const std::filesystem::path& file, std::string_view content, WrittenFiles& written,
           std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(file.parent_path(), code);
    if (!kyv::files::WriteFileAtomic(file, content, code))
    {
        error = "cannot write " + file.string() + ": " + code.message();
        return false;
    }
    written.files.push_back(file);
    return true;
}

bool ReadLibrary(const std::filesystem::path& file, std::string& text, std::string& error)
{
    std::error_code code;
    if (!std::filesystem::exists(file, code))
    {
        // An installation without a library starts from an empty one, and the merge then yields
        // the board's own entries alone.
        text.clear();
        return true;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code || size > kMaxLibraryBytes)
    {
        error = "the library file " + file.string() + " cannot be read or is too large";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // This catches a file that could not be opened. An empty file sets the fail bit of `content`,
    // not of `in`, so it passes as an empty library.
    if (!in && !in.eof())
    {
        error = "cannot read the library file " + file.string();
        return false;
    }
    text = content.str();
    return true;
}

// The installation's data/config.txt (empty when there is none).
bool ReadConfig(const std::filesystem::path& file, std::string& text, std::string& error)
{
    std::error_code code;
    text.clear();
    if (!std::filesystem::exists(file, code))
        return true;
    // file_size sets `code` and must be called before it is read, hence the order of the two
    // tests.
    if (std::filesystem::file_size(file, code) > kMaxConfigBytes || code)
    {
        error = file.string() + " cannot be read or is too large";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// The blocks of a library text: runs of lines between blank lines.
std::vector<std::string> Blocks(std::string_view text)
{
    // The text "A\nB\n\n\nC" gives two blocks, "A\nB\n" and "C\n": several blank lines in a row
    // add no empty block, and a last line without a newline gets one.
    std::vector<std::string> blocks;
    std::string block;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The '\r' in the set makes an empty line of a CRLF file count as blank; without it such a
        // file would be one single block.
        const bool blank = line.find_first_not_of(" \t\r") == std::string_view::npos;
        if (blank)
        {
            if (!block.empty())
                blocks.push_back(std::move(block));
            // A moved-from string has an unspecified value, so it is cleared before the next block
            // is gathered.
            block.clear();
            continue;
        }
        block.append(line);
        block += '\n';
    }
    // Text that does not end in a blank line leaves its last block pending here.
    if (!block.empty())
        blocks.push_back(std::move(block));
    return blocks;
}

// The device name of a block ("DEVICE <name>"), lower case; empty when the
// block holds none.
std::string DeviceName(std::string_view block)
{
    std::istringstream lines{std::string(block)};
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string keyword, name;
        // The keyword is matched in upper case only. A line with "DEVICE" and no name after it is
        // passed over, and the search goes on with the next line.
        if (words >> keyword >> name && keyword == "DEVICE")
        {
            // Lower case lets the merge match names that differ only in case. The cast to unsigned
            // char is needed because tolower is undefined for negative values.
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return name;
        }
    }
    return {};
}

// The board's barcode, as its reader would send it: "KYV" and eight
// characters from the seed.
std::string BoardBarcodeText(const SynthBoard& board)
{
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    // The changed seed gives the barcode a random sequence of its own, apart from the one
    // PlaceComponents starts from the plain seed. The same seed gives the same barcode again.
    SeededRandom random(board.spec.seed ^ 0xBA2C0DEull);
    std::string barcode = "KYV";
    // sizeof counts the terminating null, so 1 is taken off to leave the 34 characters.
    for (int i = 0; i < 8; ++i)
        barcode += kAlphabet[random.Below(sizeof kAlphabet - 1)];
    return barcode + "\n";
}

} // namespace

// Finds the library's path relative to the installation, the form WriteInstallation asks for.
// Without a config file, or without a fitting line in it, the default name stands.
std::optional<std::filesystem::path> LibraryFileOf(const std::filesystem::path& installation,
                                                   std::string& error)
{
    std::string name = "dizovid.dat";
    const std::filesystem::path file = installation / "data" / "config.txt";
    std::error_code code;
    if (std::filesystem::exists(file, code) &&
        std::filesystem::file_size(file, code) > kMaxConfigBytes)
    {
        error = file.string() + " is larger than " + std::to_string(kMaxConfigBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream config(file);
    std::string line;
    while (std::getline(config, line))
    {
        // A line counts when it starts with 'n' and its second character is not 'o'; its third
        // word is the library. "n m1 lib.dat" gives "lib.dat". A line of fewer than three words
        // changes nothing, and of several fitting lines the last one wins.
        if (line.size() < 2 || line[0] != 'n' || line[1] == 'o')
            continue;
        std::istringstream words(line);
        std::string tag, machine, library;
        if (words >> tag >> machine >> library)
            name = library;
    }
    // The name is joined to "data" below and must stay a single path component: "sub/lib.dat",
    // "c:lib.dat" and ".." are all refused.
    if (name.empty() || name.size() > 99 || name == "." || name == ".." ||
        name.find_first_of("/\\:") != std::string::npos)
    {
        error = "the library file named in data/config.txt is not a plain file name";
        return std::nullopt;
    }
    return std::filesystem::path("data") / name;
}

// ProXmlText applies these itself when the board has pad steps, forcing the first vendor. Unlike
// the settings a caller hands in, names the default text lacks are added instead of raising an
// error.
ProXmlSettings RefPlaneProXmlSettings(const std::string& forcedVendor)
{
    return {{"RefPlaneEnabled", "True"},
            {"RefFromPAD", "True"},
            {"ForceUseOfSpecificRefPlane", "True"},
            {"RefPlaneOverride", forcedVendor}};
}

ProXmlSettings PartNumberTypeProXmlSettings()
{
    return {{"AutoAssignToPartNumAlg", "false"}};
}

ProXmlSettings DefaultProXmlSettings()
{
    // The scan's resolution is the scene's pixel; the speed that of the
    // simulated machine's scans. The board is flat: no profile points.
    return {{"ScanResolution", "20"}, {"ScanSpeed", "100000"}, {"Points", "0"}};
}

// Existing blocks keep their order, less those whose device the entries define again, and the
// entries follow at the end. Existing A, B with entries b, C gives A, b, C. Merging the same named
// entries again therefore adds no second copy. Existing blocks without a device name are kept.
std::string MergeLibraryText(std::string_view existing, std::string_view entries)
{
    std::set<std::string> replaced;
    for (const std::string& block : Blocks(entries))
        if (std::string name = DeviceName(block); !name.empty())
            replaced.insert(name);
    std::string out;
    for (const std::string& block : Blocks(existing))
    {
        const std::string name = DeviceName(block);
        if (!name.empty() && replaced.count(name) != 0)
            continue;
        // A block ends in its own newline, so this second one makes the blank line that Blocks
        // splits on; without it neighbouring records would run together at the next merge.
        out += block + "\n";
    }
    for (const std::string& block : Blocks(entries))
        out += block + "\n";
    return out;
}

// Settings, library path and existing library are checked before the first write, so a failure
// there leaves the installation unchanged. Later the first failed write ends the work, and files
// already written stay, listed in `written`.
bool WriteInstallation(const SynthBoard& board, const std::filesystem::path& installation,
                       const std::filesystem::path& libraryFile, const ProXmlSettings& settings,
                       WrittenFiles& written, std::string& error)
{
    const std::string& name = board.spec.name;
    const std::filesystem::path cad = installation / "cad";
    std::string proXml;
    if (!ProXmlText(settings, board.spec, proXml, error))
        return false;
    // Joining an absolute path to the installation would discard the installation part, so only
    // relative paths go on.
    if (libraryFile.is_absolute() || libraryFile.empty())
    {
        error = "the library file must be named inside the installation";
        return false;
    }
    // Whole components are compared: "data/../x" is refused, while a file name that merely
    // contains two dots passes.
    for (const auto& part : libraryFile)
        if (part == "..")
        {
            error = "the library file must be named inside the installation";
            return false;
        }
    std::string library;
    if (!ReadLibrary(installation / libraryFile, library, error))
        return false;
    // The || chain stops at the first file that fails. The library is replaced by the merge of the
    // text read above, which is why it had to be read first.
    if (!Write(cad / (name + ".plx"), PlacementText(board), written, error) ||
        !Write(cad / (name + ".pro.xml"), proXml, written, error) ||
        !Write(cad / (name + ".vew"), ViewFileText(board), written, error) ||
        !Write(cad / (name + ".home"), HomeText(board), written, error) ||
        !Write(installation / libraryFile, MergeLibraryText(library, LibraryEntriesText(board)),
               written, error))
        return false;
    if (board.spec.padSteps)
    {
        const std::vector<std::string> vendors = VendorsOf(board.spec);
        // `place` is the vendor's index in VendorsOf; index 0 is the vendor the board settings
        // force.
        for (std::size_t place = 0; place < vendors.size(); ++place)
            if (!Write(cad / (name + "." + vendors[place] + ".ref"),
                       RefPlaneText(board, vendors[place], static_cast<int>(place)), written,
                       error))
                return false;
    }
    if (board.spec.fiducialMarks &&
        !Write(cad / (name + ".fid"), FiducialTypesText(board), written, error))
        return false;
    // quosten.txt is written empty and, unlike its neighbours, does not carry the board's name, so
    // all boards in cad/ share it.
    if (board.spec.areaCoverage &&
        (!Write(cad / "quosten.txt", "", written, error) ||
         !Write(cad / (name + ".pad"), PackageFileText(board, PackageFile::Pads), written, error) ||
         !Write(cad / (name + ".lead"), PackageFileText(board, PackageFile::Leads), written,
                error)))
        return false;
    if (board.spec.pasLayoutCopies > 0 &&
        !Write(cad / (name + ".past"), PasLayoutText(board), written, error))
        return false;
    if (board.spec.sceneShiftX != 0)
    {
        // The config is read before either file is written, so an unreadable one leaves both as
        // they were. A missing config reads as empty text and is then created. Both files belong
        // to the installation, not to one board.
        std::string config;
        if (!ReadConfig(installation / "data" / "config.txt", config, error) ||
            !Write(installation / "data" / "general_type_smo_nor_pas.csv", PasRecordsText(board),
                   written, error) ||
            !Write(installation / "data" / "config.txt", ConfigWithPasOn(config), written, error))
            return false;
    }
    if (!Write(installation / (name + ".barcode"), BoardBarcodeText(board), written, error))
        return false;
    // The scene and truth writers do not go through Write, so their paths are added to `written`
    // by hand, again only after success.
    const std::filesystem::path scene = installation / (name + ".scene");
    if (!kyv::sim::WriteSceneFile(scene, SceneOf(board), error))
        return false;
    written.files.push_back(scene);
    const std::filesystem::path truth = installation / (name + ".truth.csv");
    if (!WriteTruthFile(board, truth, error))
        return false;
    written.files.push_back(truth);
    return true;
}

} // namespace kyv::boardsynth
