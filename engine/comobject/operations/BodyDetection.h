#pragma once
// Which methods an implementation class gives a body, read from its type: a
// method has a body when the class (or a class between it and the generated
// operations) declares it. A declaration of another signature than the
// operation's would hide the operation instead of overriding it, so it does
// not compile.

#include <type_traits>

namespace kyv::comobject
{

template <class Member> struct MemberParts;
template <class Class, class Function> struct MemberParts<Function Class::*>
{
    using ClassType = Class;
    using FunctionType = Function;
};

// `Given` is `&Implementation::Method`, `Declared` `&Operations::Method`.
template <class Operations, class Given, class Declared> constexpr bool GivesBody()
{
    static_assert(std::is_same_v<typename MemberParts<Given>::FunctionType,
                                 typename MemberParts<Declared>::FunctionType>,
                  "a method body must have its operation's signature");
    return !std::is_same_v<typename MemberParts<Given>::ClassType, Operations>;
}

} // namespace kyv::comobject
