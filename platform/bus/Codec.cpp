/*
 * Converts the COM-style values to and from D-Bus messages. Write and Read are mirror images:
 * ContentSignature picks the signature that Write puts on a variant, and Read chooses its branch
 * from that signature alone, so a change to one side needs the same change on the other. Records
 * and variant arrays nest by calling Write and Read again for each field or element. Arrays of
 * fixed-size numbers go through the bulk functions, while strings and variants go one by one.
 * Malformed input ends in an sdbus::Error.
 */
#include "platform/bus/Codec.h"

#include "platform/bus/BulkArrays.h"

#include <string>

namespace kyv::bus
{

using kyv::com::Bstr;
using kyv::com::Record;
using kyv::com::SafeArray;
using kyv::com::Variant;
using kyv::com::VarType;

namespace
{

// Thrown out of a CallRouter body, this error goes back to the caller under its own name; thrown
// out of a ClientLink decoder, it becomes RPC_E_CALL_FAILED.
[[noreturn]] void Invalid(const std::string& what)
{
    throw sdbus::Error("org.freedesktop.DBus.Error.InvalidArgs", what);
}

template <class T> void ReadBasic(sdbus::Message& message, T& value, const char* what)
{
    // Reading past the end of a container does not throw but sets the message's failed state, so
    // it has to be tested here or `value` would pass for a real one.
    message >> value;
    if (!message)
        Invalid(std::string("missing ") + what + " value");
}

// The D-Bus signature letter of an element type. A type without a case of its own travels as 'v',
// each element wrapped in a variant that carries its type.
char ElementLetter(VarType type)
{
    switch (type)
    {
    case kyv::com::VT_I2:
        return 'n';
    case kyv::com::VT_I4:
        return 'i';
    case kyv::com::VT_R8:
        return 'd';
    case kyv::com::VT_BSTR:
        return 's';
    case kyv::com::VT_BOOL:
        return 'b';
    case kyv::com::VT_UI1:
        return 'y';
    default:
        return 'v';
    }
}

// The inverse of ElementLetter for the letters Read accepts in an array signature; any other
// letter, such as 'u', is refused.
VarType TypeOfLetter(char letter)
{
    switch (letter)
    {
    case 'n':
        return kyv::com::VT_I2;
    case 'i':
        return kyv::com::VT_I4;
    case 'd':
        return kyv::com::VT_R8;
    case 's':
        return kyv::com::VT_BSTR;
    case 'b':
        return kyv::com::VT_BOOL;
    case 'y':
        return kyv::com::VT_UI1;
    case 'v':
        return kyv::com::VT_VARIANT;
    default:
        Invalid(std::string("unknown array element type '") + letter + "'");
    }
}

// A plain value (not an array, record or error) in its basic bus form.
void WriteScalar(sdbus::Message& message, const Variant& value)
{
    switch (value.Type())
    {
    case kyv::com::VT_I2:
        message << value.GetI2();
        break;
    case kyv::com::VT_I4:
        message << value.GetI4();
        break;
    case kyv::com::VT_R8:
        message << value.GetR8();
        break;
    case kyv::com::VT_BSTR:
        message << value.GetBstr().str();
        break;
    case kyv::com::VT_BOOL:
        // The comparison yields a C++ bool, which is written as 'b'; the VARIANT_BOOL itself is a
        // 16-bit integer and would go out as 'n'.
        message << (value.GetBool() != 0);
        break;
    case kyv::com::VT_UI1:
        message << value.GetUi1();
        break;
    default:
        Write(message, value);
        break;
    }
}

// Reads one element of an array whose element letter is given; false at the
// array's end.
bool ReadElement(sdbus::Message& message, char letter, Variant& element)
{
    // The basic cases read first and look at the message's state afterwards, so `element` is
    // overwritten even when the result is false and must then be ignored.
    switch (letter)
    {
    case 'n':
    {
        std::int16_t v = 0;
        message >> v;
        element = Variant::I2(v);
        break;
    }
    case 'i':
    {
        std::int32_t v = 0;
        message >> v;
        element = Variant::I4(v);
        break;
    }
    case 'd':
    {
        double v = 0;
        message >> v;
        element = Variant::R8(v);
        break;
    }
    case 's':
    {
        std::string v;
        message >> v;
        element = Variant(Bstr(v));
        break;
    }
    case 'b':
    {
        bool v = false;
        message >> v;
        element = Variant::FromBool(v);
        break;
    }
    case 'y':
    {
        std::uint8_t v = 0;
        message >> v;
        element = Variant::Ui1(v);
        break;
    }
    default:
    {
        std::string type, contents;
        // Read throws when no variant follows, so the end of the array has to be recognized before
        // calling it. At the end the peeked type is either an empty string or a single NUL
        // character.
        message.peekType(type, contents);
        if (type.empty() || type[0] == '\0')
            return false;
        Read(message, element);
        return true;
    }
    }
    if (!message)
    {
        // Hitting the end of the array is the normal way out of the reading loop. The failed state
        // would otherwise stay set, and the next ReadBasic would report a value as missing
        // although it is there.
        message.clearFlags();
        return false;
    }
    return true;
}

// An array's elements as one D-Bus array (the lower bound is written first).
void WriteElements(sdbus::Message& message, const SafeArray& array)
{
    switch (array.ElementType())
    {
    case kyv::com::VT_I2:
        bulk::AppendArray(message, array.Values<std::int16_t>());
        return;
    case kyv::com::VT_BOOL:
        // Booleans are stored as int16 like VT_I2, so overloading cannot tell the two apart and a
        // separate function is needed. Their sizes differ as well: a D-Bus boolean takes four
        // bytes.
        bulk::AppendBoolArray(message, array.Values<std::int16_t>());
        return;
    case kyv::com::VT_I4:
        bulk::AppendArray(message, array.Values<std::int32_t>());
        return;
    case kyv::com::VT_R8:
        bulk::AppendArray(message, array.Values<double>());
        return;
    case kyv::com::VT_UI1:
        bulk::AppendArray(message, array.Values<std::uint8_t>());
        return;
    default:
        break;
    }
    const char letter = ElementLetter(array.ElementType());
    // The container is opened even for an array without elements, because the variant's signature
    // has already promised one.
    message.openContainer(std::string(1, letter));
    for (const Variant& element : array.Variants())
    {
        if (letter == 'v')
            Write(message, element);
        else
            WriteScalar(message, element);
    }
    message.closeContainer();
}

[[noreturn]] void NotTheAnnouncedArray()
{
    Invalid("an array of the announced element type was expected");
}

template <class T, class Make>
SafeArray ReadBlock(sdbus::Message& message, Make make, std::int32_t lowerBound)
{
    std::vector<T> values;
    // The element type was announced by the variant's signature, so a false result means that the
    // message does not hold what it declared.
    if (!bulk::ReadArray(message, values))
        NotTheAnnouncedArray();
    return make(std::move(values), lowerBound);
}

// The D-Bus array of an array variant's elements.
SafeArray ReadElements(sdbus::Message& message, VarType elementType, std::int32_t lowerBound)
{
    switch (elementType)
    {
    case kyv::com::VT_I2:
        return ReadBlock<std::int16_t>(message, SafeArray::OfI2, lowerBound);
    case kyv::com::VT_I4:
        return ReadBlock<std::int32_t>(message, SafeArray::OfI4, lowerBound);
    case kyv::com::VT_R8:
        return ReadBlock<double>(message, SafeArray::OfR8, lowerBound);
    case kyv::com::VT_UI1:
        return ReadBlock<std::uint8_t>(message, SafeArray::OfUi1, lowerBound);
    case kyv::com::VT_BOOL:
    {
        std::vector<VARIANT_BOOL> values;
        if (!bulk::ReadBoolArray(message, values))
            NotTheAnnouncedArray();
        return SafeArray::OfBool(std::move(values), lowerBound);
    }
    default:
        break;
    }
    // Only VT_BSTR and VT_VARIANT get this far: TypeOfLetter yields no other types beyond the
    // cases above.
    const char letter = ElementLetter(elementType);
    message.enterContainer(std::string(1, letter));
    // The number of elements is unknown until the end is reached, but SafeArray wants it at
    // construction, so they are gathered here first.
    std::vector<Variant> elements;
    Variant element;
    while (ReadElement(message, letter, element))
        elements.push_back(std::move(element));
    message.exitContainer();
    SafeArray array(elementType, elements.size(), lowerBound);
    for (std::size_t i = 0; i < elements.size(); ++i)
        array.Set(i, elements[i]);
    return array;
}

} // namespace

// The signature of what Write puts inside the variant. A VT_R8 array gives "(iad)", meaning the
// lower bound and then the doubles; an array of variants gives "(iav)". The array form is always
// five characters long, which Read relies on to recognize it.
std::string ContentSignature(const Variant& value)
{
    const VarType type = value.Type();
    if (value.IsArray())
        return std::string("(ia") + ElementLetter(value.GetArray().ElementType()) + ")";
    switch (type)
    {
    case kyv::com::VT_EMPTY:
        // D-Bus has no null, and a variant must hold exactly one complete value, so a signature
        // stands for the empty variant. Read goes by the type 'g' and discards the value.
        return "g";
    case kyv::com::VT_ERROR:
        // The struct keeps an error code apart from a plain VT_I4, whose content is "i".
        return "(i)";
    case kyv::com::VT_RECORD:
        return "(sav)";
    default:
        return std::string(1, ElementLetter(type));
    }
}

void Write(sdbus::Message& message, std::int32_t value)
{
    message << value;
}
void Write(sdbus::Message& message, std::int16_t value)
{
    message << value;
}
void Write(sdbus::Message& message, std::uint8_t value)
{
    message << value;
}
void Write(sdbus::Message& message, double value)
{
    message << value;
}
void Write(sdbus::Message& message, float value)
{
    // D-Bus has no single-precision type. Widening to double is exact, so the matching Read gives
    // back the same float.
    message << static_cast<double>(value);
}
void Write(sdbus::Message& message, const Bstr& value)
{
    message << value.str();
}

void Write(sdbus::Message& message, const Variant& value)
{
    const std::string content = ContentSignature(value);
    message.openVariant(content);
    if (value.IsArray())
    {
        const SafeArray& array = value.GetArray();
        // openStruct wants the members without the parentheses: "(iad)" has five characters, so
        // substr(1, 3) leaves "iad". What is written next must follow that order.
        message.openStruct(content.substr(1, content.size() - 2));
        message << array.LowerBound();
        WriteElements(message, array);
        message.closeStruct();
    }
    else if (value.Type() == kyv::com::VT_EMPTY)
    {
        message << sdbus::Signature("");
    }
    else if (value.Type() == kyv::com::VT_ERROR)
    {
        message.openStruct("i");
        message << value.GetError();
        message.closeStruct();
    }
    else if (value.Type() == kyv::com::VT_RECORD)
    {
        const Record& record = value.GetRecord();
        message.openStruct("sav");
        message << record.typeName;
        message.openContainer("v");
        // Each field goes out as a full variant, so a field may itself be an array or another
        // record.
        for (const Variant& field : record.fields)
            Write(message, field);
        message.closeContainer();
        message.closeStruct();
    }
    else
    {
        WriteScalar(message, value);
    }
    message.closeVariant();
}

void WriteInOut(sdbus::Message& message, const Variant* value)
{
    // A null pointer still writes a variant, so the arguments after it keep their places in the
    // message.
    Write(message, value ? *value : Variant::Missing());
}

void Read(sdbus::Message& message, std::int32_t& value)
{
    ReadBasic(message, value, "int32");
}
void Read(sdbus::Message& message, std::int16_t& value)
{
    ReadBasic(message, value, "int16");
}
void Read(sdbus::Message& message, std::uint8_t& value)
{
    ReadBasic(message, value, "byte");
}
void Read(sdbus::Message& message, double& value)
{
    ReadBasic(message, value, "double");
}

void Read(sdbus::Message& message, float& value)
{
    double wide = 0;
    ReadBasic(message, wide, "double");
    value = static_cast<float>(wide);
}

void Read(sdbus::Message& message, Bstr& value)
{
    std::string text;
    ReadBasic(message, text, "string");
    value = Bstr(text);
}

void Read(sdbus::Message& message, Variant& value)
{
    std::string type, content;
    // Peeking does not move the read position; `content` is the inner signature, needed both to
    // enter the variant and to choose the branch below.
    message.peekType(type, content);
    if (type != "v")
        Invalid("a variant was expected");
    message.enterVariant(content);
    if (content == "g")
    {
        sdbus::Signature ignored;
        ReadBasic(message, ignored, "signature");
        value = Variant();
    }
    else if (content == "(i)")
    {
        message.enterStruct("i");
        std::int32_t code = 0;
        ReadBasic(message, code, "error code");
        message.exitStruct();
        value = Variant::Error(code);
    }
    else if (content == "(sav)")
    {
        message.enterStruct("sav");
        Record record;
        ReadBasic(message, record.typeName, "record type");
        message.enterContainer("v");
        Variant field;
        // With the letter 'v', ReadElement calls back into this function for each field and
        // returns false at the end of the fields.
        while (ReadElement(message, 'v', field))
            record.fields.push_back(field);
        message.exitContainer();
        message.exitStruct();
        value = Variant(std::move(record));
    }
    else if (content.size() == 5 && content.compare(0, 3, "(ia") == 0 && content[4] == ')')
    {
        // In "(iad)" the element letter is at index 3 and substr(1, 3) gives the members "iad".
        // The length test keeps out arrays of arrays, such as "(iaai)" with six characters.
        const VarType elementType = TypeOfLetter(content[3]);
        message.enterStruct(content.substr(1, 3));
        std::int32_t lowerBound = 0;
        ReadBasic(message, lowerBound, "lower bound");
        SafeArray array = ReadElements(message, elementType, lowerBound);
        message.exitStruct();
        value = Variant(std::move(array));
    }
    else if (content.size() == 1 && content != "v")
    {
        // A letter unknown to ReadElement, such as 'u', falls into its default case, where the
        // nested Read refuses it because no variant follows. A variant placed directly inside a
        // variant does not come here and is refused below.
        Variant scalar;
        if (!ReadElement(message, content[0], scalar))
            Invalid("missing variant value");
        value = std::move(scalar);
    }
    else
    {
        Invalid("unsupported variant content '" + content + "'");
    }
    // Each branch has consumed its content and closed its own containers by now, so the read
    // position moves on to the value after this variant.
    message.exitVariant();
}

} // namespace kyv::bus
