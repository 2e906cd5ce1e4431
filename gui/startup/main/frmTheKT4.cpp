#include "gui/startup/main/frmTheKT4.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/runtime/display/DisplayBinding.h"
#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/Vistrel.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/main/MainMod.h"
#include "gui/startup/main/StartupErrors.h"
#include "gui/startup/pipe/CMessagePipe.h"
#include "gui/startup/windows/frmSplash.h"
#include "gui/startup/windows/frmSystemError.h"

namespace gui
{

namespace
{

constexpr int kGuiLogBit = 4;
constexpr int kBarcodeError = 10;

} // namespace

class frmTheKT4::Events final : public kyv::bus::forward::IEventSetSink
{
public:
    explicit Events(frmTheKT4& window) : window_(window) {}
    HRESULT EvAsynchRequest(std::int32_t requestId, std::int32_t cause) override
    {
        window_.Guarded("theKt4_EvAsynchRequest",
                        [&] { window_.theKt4_EvAsynchRequest(requestId, cause); });
        return S_OK;
    }
    HRESULT EvGeneralEvent(const kyv::com::Bstr& eventDetails, kyv::com::Bstr* response) override
    {
        // The engine discards the answer.
        (void)response;
        if (const auto& handle = Later().generalEvent)
            window_.Guarded("theKt4_EvGeneralEvent", [&] { handle(FromEngineText(eventDetails)); });
        return S_OK;
    }

private:
    frmTheKT4& window_;
};

frmTheKT4::frmTheKT4()
    : Form("frmTheKT4"), lstFail(new QListWidget(this)),
      lblKT4State(new Panel3D("lblKT4State", this)),
      picDisplay(NewDisplayPicture("picDisplay", this)), events_(std::make_unique<Events>(*this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DontShowOnScreen);
    SetControlBox(false);
    PlaceTwips(*this, 0, 0, 4365, 2460);
    lstFail->setObjectName(QStringLiteral("lstFail"));
    picDisplay->setGeometry(0, 0, width(), height());
}

frmTheKT4::~frmTheKT4() = default;

void frmTheKT4::Form_Load()
{
    TraceScope trace("frmTheKT4::Form_Load", Procedure::Sub);
    lblKT4State->setGeometry(0, 0, width(), height());
}

bool frmTheKT4::InitialiseKT4(std::int32_t DisplayhWnd, std::int32_t DisplayhDC)
{
    TraceScope trace("frmTheKT4::InitialiseKT4", Procedure::Function,
                     "Entering with parameters (%, %)", DisplayhWnd, DisplayhDC);
    bool result = false;
    try
    {
        if (const auto& initialise = Later().initialiseGeneralEvents)
            initialise();
        result = false;
        theKt4 = Engine().CreateObject();
        theKt4->ConnectEvents(events_.get(), objectName());
        kyv::com::Bstr root;
        Check(theKt4->KT4().GetZQXRoot(&root));
        installRoot = FromEngineText(root);
        Check(theKt4->KT4().GetRegistryRoot(&root));
        registryRoot = FromEngineText(root);
        if (installRoot.isEmpty())
            installRoot = QStringLiteral("c:\\zqx\\");
        if (registryRoot.isEmpty())
            registryRoot = QStringLiteral("SOFTWARE\\Kyvora\\");
        plcDiagnosticsLog_ =
            TextFile::OpenForOutput(installRoot + QStringLiteral("log\\PLCDiagnostics.log"));
        theDisplayWindow = std::make_shared<Vistrel>();
        AttachWindow(DisplayhWnd, DisplayhDC, theDisplayWindow->Width(), theDisplayWindow->Height(),
                     theDisplayWindow->bytesPerPixel());
        operatorInAOF = false;
        const std::int32_t listBox =
            ConsoleLists::TokenOf(FormInstance<frmSplash>().lbConsoleOutput);
        ConsoleLists::SetCurrent(listBox);
        ::StartupError error = kyvOK;
        kyv::com::Bstr errorText;
        Check(theKt4->KT4().InitialiseKT4(DisplayhWnd, listBox, &error, &errorText));
        emStopFullScreenAllowed = true;
        randRRunActive = false;
        autoInspectAndRelease = QVariant(false);
        stagePannedAway = false;
        viewPortWidth = GetViewPortWidth();
        viewPortHeight = GetViewPortHeight();
        const QString category = StartupErrorCategory(error);
        if (error != kyvOK)
        {
            frmSystemError::SetError(category, FromEngineText(errorText));
            if (!StartupGoesOn(error))
            {
                FormInstance<frmSystemError>().ShowModal(nullptr);
                return trace.Exit(false);
            }
            FormInstance<frmSystemError>().ShowModeless(&FormInstance<frmSplash>());
        }
        TakeInterfaces();
        result = true;
        messagePipe_ = std::make_unique<CMessagePipe>();
        messagePipe_->Initialise();
        std::int32_t level = 0;
        Check(Need(engineOptions).GetGeneralLogLevel(&level));
        traceEnabled = (level & kGuiLogBit) != 0;
    }
    catch (const RuntimeError& error)
    {
        if (error.Number() == kErrServerUnavailable)
            MainMod::ShowEngineNotRegistered();
        else
            Dialogs().StandardBox(
                {QStringLiteral("frmTheKT4:InitialiseKT4\r") + error.Description(), 0, QString(),
                 QString(), 0});
    }
    return result;
}

void frmTheKT4::TakeInterfaces()
{
    const EngineInterfaces& interfaces = theKt4->Interfaces();
    engineDisplay = interfaces.display;
    engineStage = interfaces.stage;
    engineView = interfaces.view;
    engineFiducial = interfaces.fiducial;
    engineDatabase = interfaces.database;
    engineBoard = interfaces.board;
    engineCalibration = interfaces.calibration;
    engineOptions = interfaces.options;
    engineActionOnFailure = interfaces.actionOnFailure;
    engineInspect = interfaces.inspect;
    engineAlgorithm = interfaces.algorithm;
    engineColour = interfaces.colour;
    engineImages = interfaces.images;
    engineCad = interfaces.cad;
    engineLightingController = interfaces.lightingController;
    engineInterfaces = theKt4;
}

void frmTheKT4::theKt4_EvAsynchRequest(std::int32_t requestId, std::int32_t cause)
{
    TraceScope trace("frmTheKT4::theKT4_EvAsynchRequest", Procedure::Sub,
                     "Entering with parameters (%, %)", requestId, cause);
    if (initialisationPending)
    {
        initialisationPending = false;
        MainMod::CompleteInitialisation();
    }
    asyncRequestPending = false;
}

void frmTheKT4::Form_Unload()
{
    {
        TraceScope trace("frmTheKT4::Form_Unload", Procedure::Sub);
        try
        {
            // Without the engine's interfaces (the start-up ended early) the
            // engine was never started from here and is not released.
            IDatabase& database = Need(engineDatabase);
            // A failed save does not keep the engine from being released.
            database.SaveAlternativeTypes();
            if (!theKt4)
                Raise(kErrObjectNotSet);
            Check(theKt4->KT4().ReleaseKT4());
            plcDiagnosticsLog_.Close();
        }
        catch (const RuntimeError&)
        {
            // The remaining steps are skipped; nothing is shown.
        }
    }
    messagePipe_.reset();
    if (theKt4)
        theKt4->ConnectEvents(nullptr, {});
    theKt4.reset();
    ClearEngineInterfaces();
}

} // namespace gui
