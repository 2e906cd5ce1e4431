/*
 * Implements both ends of the engine object's session members. The server end registers them and
 * sends console lines; the client end turns each readable ConsoleLine signal into a call of the
 * given callback. Both ends go through the Codec functions, which keeps the value types matched.
 */
#include "platform/bus/Session.h"

#include "platform/bus/BusNames.h"
#include "platform/bus/Codec.h"

namespace kyv::bus
{

void RegisterSession(sdbus::IObject& object, CallRouter& router)
{
    // The reply type "i" is the HRESULT, which the handler writes and sends itself.
    object.registerMethod(kSessionInterface, kAttachMethod, "", {}, "i", {"hresult"},
                          router.Route(
                              [](sdbus::MethodCall& call)
                              {
                                  auto reply = call.createReply();
                                  Write(reply, S_OK);
                                  reply.send();
                              }));
    object.registerSignal(kSessionInterface, kConsoleLineSignal, "s", {"line"});
}

void EmitConsoleLine(sdbus::IObject& object, const kyv::com::Bstr& line)
{
    auto signal = object.createSignal(kSessionInterface, kConsoleLineSignal);
    Write(signal, line);
    object.emitSignal(signal);
}

ConsoleLineSubscription::ConsoleLineSubscription(ClientLink& link,
                                                 std::function<void(const kyv::com::Bstr&)> onLine)
    : proxy_(link.NewObjectProxy())
{
    // Registered before finishRegistration(), with the callback moved into the handler so that it
    // outlives the constructor.
    proxy_->registerSignalHandler(kSessionInterface, kConsoleLineSignal,
                                  [onLine = std::move(onLine)](sdbus::Signal& signal)
                                  {
                                      kyv::com::Bstr line;
                                      // Only the decoding is guarded: an exception from onLine is
                                      // not caught here.
                                      try
                                      {
                                          Read(signal, line);
                                      }
                                      catch (const sdbus::Error&)
                                      {
                                          return; // not ours to deliver
                                      }
                                      onLine(line);
                                  });
    proxy_->finishRegistration();
}

ConsoleLineSubscription::~ConsoleLineSubscription()
{
    // Stops delivery before the proxy, and the callback its handler holds, are destroyed.
    proxy_->unregister();
}

} // namespace kyv::bus
