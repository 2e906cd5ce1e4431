/*
 * Adds device types to the shared library table while a board is being read, and holds helpers
 * that query, change or delete types there. A creator checks the name and the free room, fills the
 * record at index n_dev_types, reports it through note_type_added and, for paste and bridge types,
 * links a part number to it. Parameters are addressed by their index in the record, the same
 * indices the library writer uses. Some changes are saved at once, while others just raise
 * library_changed and wait for a later save.
 */
#include "engine/board/legacy/library/AutomaticTypes.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/library/ComponentLibrary.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/links/InspectionRunLink.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace
{

// Name of the general paste template, the fallback when a paste type has no closer template.
// Changing it would also miss the templates already stored in library files under this name.
constexpr const char* kDefaultTemplate = "pa_9999x9999f999";

// The 91 parameters of a parameter string, in their order.
const std::vector<int>& ParameterStringOrder()
{
    // Built once, on first use. create_type_from_string reads in this order and
    // format_dev_type_params writes in it, so a change here alters both together but misreads
    // strings that were stored earlier.
    static const std::vector<int> order = []
    {
        std::vector<int> o = {0, 1};
        for (int p = 5; p <= 29; ++p)
            o.push_back(p);
        o.push_back(32);
        for (int p = 37; p <= 40; ++p)
            o.push_back(p);
        for (int p = 33; p <= 36; ++p)
            o.push_back(p);
        for (int p = 89; p <= 99; ++p)
            o.push_back(p);
        for (int k = 1; k <= 12; ++k)
            o.push_back(dev_param::OrientValue(0, k));
        for (int p = 107; p <= 122; ++p)
            o.push_back(p);
        o.push_back(2);
        o.push_back(3);
        for (int p = 123; p <= 131; ++p)
            o.push_back(p);
        for (int p : {100, 101, 102, 30, 31})
            o.push_back(p);
        return o;
    }();
    return order;
}

int CountChar(std::string_view text, char c)
{
    int n = 0;
    for (char ch : text)
        n += ch == c ? 1 : 0;
    return n;
}

// Text after the n-th occurrence of c (1-based), cut at `stop`.
std::string AfterNth(std::string_view text, char c, int n, char stop)
{
    // For "pa_20x30f5x7_2" with 'x', 2 and '_' the search passes the second x and the cut at the
    // underscore leaves "7". Fewer than n occurrences give an empty text.
    std::size_t pos = 0;
    for (int k = 0; k < n; ++k)
    {
        pos = text.find(c, pos);
        if (pos == std::string_view::npos)
            return {};
        // Without this step the next search would find the same character again.
        ++pos;
    }
    std::string rest(text.substr(pos));
    if (stop != '\0')
    {
        const std::size_t end = rest.find(stop);
        if (end != std::string::npos)
            rest.resize(end);
    }
    return rest;
}

// Links a part number to a new type; -1 when it finds no free slot.
int LinkNewType(const char* name, const char* partNumber, int index)
{
    // The callers have already counted the new type when this runs, so -1 means that the type
    // exists but has no part number linked to it.
    const int slot = find_part_number(partNumber, 0);
    if (slot < 0)
        return -1;
    legacy_text::Copy(part_number_table[slot].name, partNumber);
    part_number_table[slot].type_index = index;
    legacy_output::Console("%-15s (%4d) [%16s] %4d is going into the database\n", name, index,
                           partNumber, slot);
    ++library_changed;
    return 1;
}

DeviceTypeRecord& NewRecord(int index)
{
    // Clears the slot first because a type deleted from the end of the table leaves its old values
    // behind. The count is not touched here; callers raise it themselves.
    DeviceTypeRecord& r = dev_types[index];
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
}

bool LibraryFull()
{
    return n_dev_types >= kMaxDevTypes;
}

} // namespace

// Returns 1 when the type was added and linked, 0 when the name exists already or the table is
// full, and -1 for a null or unusable name, a bad size or a part number without a slot.
int add_automatic_paste_type(const char* nameArg, const char* partNumber, const char* shape)
{
    if (nameArg == nullptr || dev_types == nullptr)
        return -1;
    // Cut to the length a record can hold, so that the name looked up is the same one that gets
    // stored.
    const std::string name(nameArg, ::strnlen(nameArg, kTypeNameLength - 1));
    if (find_dev_type(name.c_str()) >= 0 || LibraryFull())
        return 0;
    int xTemplate = -1, underTemplate = -1;
    // A second x names a template variant: "pa_20x30f5x7" looks for "pa_9999x9999f999x7". A second
    // underscore, handled next, does the same in another form: "pa_20x30f5_ab" looks for
    // "pa_9999_ab".
    if (CountChar(name, 'x') >= 2)
        xTemplate = find_dev_type(("pa_9999x9999f999x" + AfterNth(name, 'x', 2, '_')).c_str());
    const bool twoUnderscores = CountChar(name, '_') >= 2;
    if (twoUnderscores)
        underTemplate = find_dev_type(("pa_9999_" + AfterNth(name, '_', 2, '\0')).c_str());
    // Index 0 does not count as a found variant, whereas the default template below may stand at
    // index 0.
    const bool xFound = xTemplate >= 1;
    const bool underFound = underTemplate >= 1;
    // With two underscores the x variant is passed over as the base, even when the underscore
    // variant is missing; the default template is then used.
    int g = twoUnderscores ? underTemplate : xTemplate;
    if (g < 1)
        g = find_dev_type(kDefaultTemplate);
    const bool globalPaste = name.rfind("pa_9999", 0) == 0;
    const int index = n_dev_types;
    legacy_output::Log("creating type for %s <%s> sh<%s>, i = %4d", name.c_str(),
                       partNumber ? partNumber : "", shape ? shape : "", index);
    // The character after "pa_" must be a digit. This and the size check run before the count is
    // raised, so a refused name leaves the table as it was.
    if (name.size() < 4 || !std::isdigit(static_cast<unsigned char>(name[3])))
        return -1;
    int width = 0, height = 0, f = 0;
    // Parts the name lacks keep their 0: "pa_20x30" leaves f at 0, which becomes 100, as does 999.
    std::sscanf(name.c_str(), "pa_%dx%df%d", &width, &height, &f);
    if (f == 0 || f == 999)
        f = 100;
    // Two zero sizes mean 125 by 125. Otherwise a size is refused when neither side is positive,
    // so one side of 0 beside a positive one is accepted.
    if (width == 0 && height == 0)
    {
        width = height = 125;
    }
    else if (width <= 0 && height <= 0)
    {
        legacy_output::Log("creating type FAILURE [%d x %d in size ]", width, height);
        legacy_output::Console("Error: Cannot Create a paste_type for <%s>\n", name.c_str());
        return -1;
    }
    ++n_dev_types;
    DeviceTypeRecord& r = NewRecord(index);
    int* p = r.params;
    if (g >= 0)
    {
        // Copies the whole record, name and comment included; both are overwritten at the end. The
        // pointer p stays valid because it points into the new record itself.
        r = dev_types[g];
        p[5] = width;
        p[6] = height;
        p[91] = f;
        // In a template, parameters 2 and 3 are percentages of the body size: 225 with a width of
        // 20 gives (4500 + 50) / 100 = 45. They are cleared afterwards in ordinary types and kept
        // in names starting with "pa_9999", which serve as templates for later calls.
        p[0] = (dev_types[g].params[2] * width + 50) / 100;
        p[1] = (dev_types[g].params[3] * height + 50) / 100;
        if (!globalPaste)
            p[2] = p[3] = 0;
        // With both variants present the underscore one is the base, and the x one replaces just
        // these four values.
        if (xFound && underFound)
        {
            const int* xp = dev_types[xTemplate].params;
            p[98] = xp[98];
            p[101] = xp[101];
            p[95] = xp[95];
            p[37] = xp[37];
        }
    }
    else
    {
        p[5] = width;
        p[6] = height;
        // Without any template the search size is 225 percent of the body, cut rather than
        // rounded: a width of 2 gives 4 here, where a template holding 225 would give 5.
        p[0] = 225 * width / 100;
        p[1] = 225 * height / 100;
        p[37] = 70;
        if (globalPaste)
            p[2] = p[3] = 225;
        p[97] = 70;
        p[99] = 70;
        p[100] = 130;
        p[102] = 130;
        p[30] = 200;
        p[31] = 200;
        p[16] = 0;
        p[27] = 700;
        p[28] = -200;
        p[29] = -200;
        p[32] = 1300;
        p[98] = 110;
        p[101] = 190;
        p[89] = width;
        p[90] = height;
        p[91] = name == kDefaultTemplate ? 100 : f;
        p[92] = 500;
        p[93] = 0;
        p[94] = 500;
        p[95] = 150;
        p[96] = 100;
        p[40] = 100;
    }
    legacy_text::Copy(r.name, name);
    legacy_text::Copy(r.comment,
                      name == kDefaultTemplate ? "Global Paste" : "Automatic Paste part");
    note_type_added(index);
    return LinkNewType(r.name, partNumber != nullptr ? partNumber : "", index);
}

// Here -2 stands for a name that exists or a full table, and -1 for the other failures, including
// a part number that finds no slot.
int add_paste_type_from_parent(const char* nameArg, const char* partNumber, const char* shape,
                               int parentIndex, int pasteValue, int leadValue)
{
    if (nameArg == nullptr || dev_types == nullptr || parentIndex < 0 || parentIndex >= n_dev_types)
        return -1;
    const std::string name(nameArg, ::strnlen(nameArg, kTypeNameLength - 1));
    if (find_dev_type(name.c_str()) >= 0 || LibraryFull())
        return -2;
    const int index = n_dev_types;
    legacy_output::Log("creating type for %s <%s> sh<%s>, i = %4d", name.c_str(),
                       partNumber ? partNumber : "", shape ? shape : "", index);
    if (name.size() < 4 || !std::isdigit(static_cast<unsigned char>(name[3])))
        return -1;
    int width = 0, height = 0, f = 0;
    std::sscanf(name.c_str(), "pa_%dx%df%d", &width, &height, &f);
    // The sizes in the name serve this check alone; the new type takes its dimensions from the
    // parent. Two zeros pass, unlike a pair with a negative side and no positive one.
    if (width <= 0 && height <= 0 && !(width == 0 && height == 0))
    {
        legacy_output::Log("creating type FAILURE [%d x %d in size ]", width, height);
        legacy_output::Console("Error: Cannot Create a paste_type for <%s>\n", name.c_str());
        return -1;
    }
    ++n_dev_types;
    DeviceTypeRecord& r = NewRecord(index);
    // The parent lies below the old count, so clearing the new record cannot have wiped it.
    const int* parent = dev_types[parentIndex].params;
    // Parameters outside this list stay 0, apart from those set below. The parent's body size is
    // stored a second time as the paste size in 89 and 90.
    for (int k : {0, 1, 5, 6, 16, 27, 28, 29, 32, 97, 98, 99, 100, 101, 102, 92, 93, 94, 95, 96})
        r.params[k] = parent[k];
    r.params[89] = parent[5];
    r.params[90] = parent[6];
    r.params[91] = pasteValue;
    r.params[15] = leadValue;
    legacy_text::Copy(r.name, name);
    legacy_text::Copy(r.comment, "Automatic Paste part");
    note_type_added(index);
    return LinkNewType(r.name, partNumber != nullptr ? partNumber : "", index);
}

int add_bridge_type(const char* nameArg, const char* partNumber)
{
    if (nameArg == nullptr || dev_types == nullptr)
        return -1;
    const std::string name(nameArg, ::strnlen(nameArg, kTypeNameLength - 1));
    const std::string pn = partNumber != nullptr ? partNumber : "";
    if (find_dev_type(name.c_str()) >= 0 || LibraryFull())
        return 0;
    const int index = n_dev_types;
    legacy_output::Log("creating bridge type for %s <%s>, i = %4d", name.c_str(), pn.c_str(),
                       index);
    // The bridge prefix "wbr_" is one character longer than the paste prefix, so the digit is
    // expected at position 4.
    if (name.size() < 5 || !std::isdigit(static_cast<unsigned char>(name[4])))
    {
        legacy_output::Log("creating bridge type ERROR for %s <%s>, i = %4d (%c)", name.c_str(),
                           pn.c_str(), index, name.size() > 4 ? name[4] : ' ');
        return -1;
    }
    int width = 0, height = 0;
    std::sscanf(name.c_str(), "wbr_%dx%d", &width, &height);
    // One positive side is enough: "wbr_0x30" is accepted and "wbr_0x0" is not.
    if (width < 1 && height < 1)
    {
        legacy_output::Log("creating bridge type FAILURE [%d x %d in size ]", width, height);
        legacy_output::Console("Error: Cannot Create a bridge_type for <%s>\n", name.c_str());
        return -1;
    }
    ++n_dev_types;
    DeviceTypeRecord& r = NewRecord(index);
    r.params[0] = width;
    r.params[1] = height;
    r.params[27] = r.params[28] = r.params[29] = r.params[32] = 100;
    r.params[37] = 128;
    legacy_text::Copy(r.name, name);
    legacy_text::Copy(r.comment, "Automatic Bridge part");
    note_type_added(index);
    const int slot = find_part_number(pn.c_str(), 0);
    // The type was counted above and stays in the table even when this returns -1.
    if (slot < 0)
    {
        legacy_output::Log("bridge database error: Pnum Address = %d for %s", slot, name.c_str());
        return -1;
    }
    legacy_text::Copy(part_number_table[slot].name, pn);
    part_number_table[slot].type_index = index;
    legacy_output::Console("%-15s (%4d) [%16s] %4d is going into the database\n", name.c_str(),
                           index, pn.c_str(), slot);
    ++library_changed;
    return 1;
}

int create_type_from_string(const char* nameArg, const char* numbers)
{
    if (nameArg == nullptr || dev_types == nullptr)
        return kLibraryNotFound;
    const std::string name(nameArg, ::strnlen(nameArg, kTypeNameLength - 1));
    const int existing = find_dev_type(name.c_str());
    // The limit for types read from a file is used here. The lookup comes first, so a full library
    // still returns the index of a type it knows.
    if (n_dev_types >= kMaxTypesFromFile)
    {
        static int warnings = 0;
        legacy_output::Console(
            "\n\nWARNING: Database is VERY full of Types (%d components out of %d allowed)\n\n",
            n_dev_types, kMaxTypesFromFile);
        // The pause comes with the first warning of the process; later warnings are printed
        // without it.
        if (warnings++ == 0)
            inspection_run_link().SleepSeconds(1);
        return existing;
    }
    if (existing >= 0)
        return existing;
    const int index = n_dev_types++;
    const std::string text = numbers != nullptr ? numbers : "";
    legacy_output::Log("creating type for %s from a string at %d", name.c_str(), index);
    legacy_output::Log("%s", text.c_str());
    DeviceTypeRecord& r = NewRecord(index);
    std::istringstream in(text);
    for (int p : ParameterStringOrder())
    {
        long v = 0;
        // Reading stops at the first word that is not a number, and the parameters not reached
        // keep the 0 from NewRecord. A null or short string therefore still creates a type.
        if (!(in >> v))
            break;
        r.params[p] = static_cast<int>(v);
    }
    legacy_text::Copy(r.comment, "Automatic FileString");
    legacy_text::Copy(r.name, name);
    note_type_added(index);
    ++library_changed;
    legacy_files::Append("log/auto_string_parts.log", name + " " + text + "\n");
    return index;
}

// The counterpart of create_type_from_string: the numbers come out in the order that function
// reads. On failure the caller's text receives the error message instead, so the returned index
// has to be checked before the text is used.
int format_dev_type_params(const char* name, std::string* text)
{
    const int index = name != nullptr ? find_dev_type(name) : kLibraryNotFound;
    if (index < 0)
    {
        const std::string message =
            legacy_text::Format(" error: No type found for %s in %d types in %s",
                                name != nullptr ? name : "", n_dev_types, database_name.c_str());
        legacy_output::Log("%s", message.c_str());
        if (text != nullptr)
            *text = message;
        return kLibraryNotFound;
    }
    std::string out;
    bool first = true;
    for (int p : ParameterStringOrder())
    {
        if (!first)
            out += ' ';
        out += std::to_string(dev_types[index].params[p]);
        first = false;
    }
    if (text != nullptr)
        *text = out;
    return index;
}

int get_dev_type_body_and_sides(const char* name, int* w, int* h, int* sides)
{
    const int index = name != nullptr ? find_dev_type(name) : kLibraryNotFound;
    if (index < 0)
    {
        if (sides != nullptr)
            *sides = -1;
        return kLibraryNotFound;
    }
    const int* p = dev_types[index].params;
    if (w != nullptr)
        *w = p[5];
    if (h != nullptr)
        *h = p[6];
    int s = 0;
    // Sides are worked out for names starting with s or t: 1 when parameter 23 or 24 is set, 2
    // when 25 or 26 is, and 3 for both. Other types report 0 and an unknown type -1, in which case
    // w and h are left alone.
    if (name[0] == 's' || name[0] == 't')
    {
        if (p[23] != 0 || p[24] != 0)
            s |= 1;
        if (p[25] != 0 || p[26] != 0)
            s += 2;
    }
    if (sides != nullptr)
        *sides = s;
    return index;
}

// Returns 0, with the outputs untouched, when the library holds no paste type besides the template
// itself. Otherwise it hands out the template's limits, creating and saving the template first if
// it is missing.
int find_paste_template(int* presence, int* skew, int* vertical, int* horizontal)
{
    if (dev_types == nullptr || n_dev_types <= 0)
        return 0;
    bool otherPaste = false;
    for (int i = 0; i < n_dev_types; ++i)
        if (std::strncmp(dev_types[i].name, "pa", 2) == 0 &&
            std::strcmp(dev_types[i].name, kDefaultTemplate) != 0)
            otherPaste = true;
    if (!otherPaste)
        return 0;
    auto give = [&](const int* p)
    {
        if (presence != nullptr)
            *presence = p[27];
        if (skew != nullptr)
            *skew = p[32];
        if (vertical != nullptr)
            *vertical = p[28];
        if (horizontal != nullptr)
            *horizontal = p[29];
    };
    const int existing = find_dev_type(kDefaultTemplate);
    if (existing >= 0)
    {
        give(dev_types[existing].params);
        return 1;
    }
    add_automatic_paste_type(kDefaultTemplate, "PN9999x9999f999", "SH_9999");
    const int created = find_dev_type(kDefaultTemplate);
    // The first other type whose name starts with p supplies the results, and three of its limits
    // go into the new template. This works even when the template could not be created, because
    // the check above proved that such a type exists.
    for (int i = 0; i < n_dev_types; ++i)
    {
        if (dev_types[i].name[0] != 'p' || i == created)
            continue;
        give(dev_types[i].params);
        if (created >= 0)
            for (int k : {27, 28, 29})
                dev_types[created].params[k] = dev_types[i].params[k];
        break;
    }
    save_component_library();
    return 1;
}

int get_paste_template_info(int* a, int* b)
{
    const int index = find_dev_type(kDefaultTemplate);
    // Without a template the callers get 47 and 0. The return value is the number of types, not a
    // success mark.
    if (a != nullptr)
        *a = index >= 0 ? dev_types[index].params[16] : 47;
    if (b != nullptr)
        *b = index >= 0 ? dev_types[index].params[40] : 0;
    return n_dev_types;
}

int set_type_mvc_threshold(const char* name, int value)
{
    // An unknown name changes nothing and still returns 1. A change is marked for a later save
    // rather than written here.
    const int index = name != nullptr ? find_dev_type(name) : kLibraryNotFound;
    if (index >= 0)
    {
        legacy_output::Log("MVC: Changing threshold for %12s from %3d to %3d", name,
                           dev_types[index].params[27], value);
        dev_types[index].params[27] = value;
        ++library_changed;
    }
    return 1;
}

void set_colour_mode(const char* letters, int mode, int presence)
{
    if (letters == nullptr || dev_types == nullptr)
        return;
    const bool allOthers = letters[0] == '*';
    int changed = 0;
    for (int i = 0; i < n_dev_types; ++i)
    {
        const char first = dev_types[i].name[0];
        // Deleted types have an empty name. strchr also finds the terminating zero of its text, so
        // without this test such records would match any list of letters.
        if (first == '\0')
            continue;
        // With "*" the listed letters are the exceptions: a type starting with one of them keeps
        // its mode and every other named type is changed.
        const bool match = allOthers ? std::strchr("enpkhwlj", first) == nullptr
                                     : std::strchr(letters, first) != nullptr;
        if (!match)
            continue;
        // Compared before the assignment, so the count covers types whose mode really differs, and
        // the file is rewritten only if there is at least one.
        if (dev_types[i].params[dev_param::kColourMode] != mode)
            ++changed;
        dev_types[i].params[dev_param::kColourMode] = mode;
        // Values up to 10 leave the presence limit as it is.
        if (presence > 10)
            dev_types[i].params[27] = presence;
    }
    if (changed > 0)
        save_component_library();
    legacy_output::Console("\n%d Types out of %d Changed to Colour Mode %d\n", changed, n_dev_types,
                           mode);
}

namespace
{

// Clears one camera parameter in the types starting with f, h or p and then saves without testing
// whether anything changed. The result is that of the save: 1 or -1.
int ClearPasteCamdata(int param)
{
    for (int i = 0; dev_types != nullptr && i < n_dev_types; ++i)
        if (std::strchr("fhp", dev_types[i].name[0]) != nullptr && dev_types[i].name[0] != '\0')
            dev_types[i].params[param] = 0;
    return save_component_library();
}

} // namespace

int clear_paste_camdata_1()
{
    return ClearPasteCamdata(37);
}
int clear_paste_camdata_3()
{
    return ClearPasteCamdata(39);
}

// Mode 0 matches the pattern anywhere in the name, 1 at its start and 2 at its end; another mode
// matches nothing. An empty pattern fits every named type in those three modes.
int delete_types_matching(const char* pattern, int mode)
{
    if (pattern == nullptr || dev_types == nullptr)
        return 0;
    const std::string_view wanted(pattern);
    legacy_output::Log("searching for types containing %s, len= %d, mode= %d in %d types, pac= %d",
                       pattern, static_cast<int>(wanted.size()), mode, n_dev_types,
                       part_number_count);
    int deleted = 0;
    int last = -1;
    bool allAtEnd = true;
    std::vector<int> removed;
    for (int i = 0; i < n_dev_types; ++i)
    {
        const std::string_view name = legacy_text::View(dev_types[i].name);
        // The length test also keeps the subtraction for mode 2 from wrapping round.
        if (name.empty() || name.size() < wanted.size())
            continue;
        bool match = false;
        if (mode == 0)
            match = name.find(wanted) != std::string_view::npos;
        else if (mode == 1)
            match = name.substr(0, wanted.size()) == wanted;
        else if (mode == 2)
            match = name.substr(name.size() - wanted.size()) == wanted;
        legacy_output::Log("searching %-20s ptr= %s, wanted = %d", std::string(name).c_str(),
                           pattern, match ? 1 : 0);
        if (!match)
            continue;
        // An emptied name is the deletion mark. The record keeps its place for now, so the indices
        // held by part numbers do not shift during the loop.
        dev_types[i].name[0] = '\0';
        removed.push_back(i);
        last = i;
        ++deleted;
    }
    // Tests whether the deleted types form the tail of the table. With 10 types and 8 and 9
    // removed, the expected indices are 10 - 2 + 0 = 8 and 9, so lowering the count is enough.
    for (std::size_t k = 0; k < removed.size(); ++k)
        if (removed[k] != n_dev_types - static_cast<int>(removed.size()) + static_cast<int>(k))
            allAtEnd = false;
    legacy_output::Log("%d types deleted out of %d, last= %d", deleted, n_dev_types, last);
    note_type_names_changed();
    if (deleted > 0)
    {
        if (allAtEnd)
        {
            n_dev_types -= deleted;
        }
        else
        {
            // A gap inside the table needs the save first: it writes the table as it stands and
            // leaves out the emptied names. Reloading before the save would lose the deletion.
            save_component_library();
            forget_current_database();
            load_library();
        }
    }
    return deleted;
}

void set_database_name(const char* name)
{
    database_name = name != nullptr ? name : "";
}
