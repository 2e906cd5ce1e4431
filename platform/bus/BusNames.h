#pragma once
// Where the engine lives on the session bus.

namespace kyv::bus
{

// The two well-known names of the engine's one class.
inline constexpr const char* kEngineServiceName = "Veskor.KT4";
inline constexpr const char* kEngineAliasServiceName = "Kyv.KT4";
// The one engine object every client shares.
inline constexpr const char* kEngineObjectPath = "/KT4";

// Session members beside the type library's interfaces: a client announces
// itself with Attach (any call does, this one does nothing else), and the
// operator console lines go out as ConsoleLine signals.
inline constexpr const char* kSessionInterface = "Veskor.ISession";
inline constexpr const char* kAttachMethod = "Attach";
inline constexpr const char* kConsoleLineSignal = "ConsoleLine";

// The engine's own refusals of a call: it is ending (the next call by name
// reaches the next engine), or it has no thread or queue place for the call.
inline constexpr const char* kEndingError = "Veskor.Error.Ending";
inline constexpr const char* kBusyError = "Veskor.Error.Busy";

} // namespace kyv::bus
