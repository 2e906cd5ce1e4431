#pragma once
// A frame store's companion that switches the lights on before a snap starts
// and off once it has started.

class CameraControlBase
{
public:
    virtual ~CameraControlBase() = default;
    virtual bool On() = 0;
    virtual bool Off() = 0;
};

class CameraControl : public CameraControlBase
{
public:
    explicit CameraControl(int settleDelayMs) : m_settleDelayMs(settleDelayMs) {}

    // The lights of the current light mode, then the settle delay; true.
    bool On() override;
    // All lights off; true.
    bool Off() override;

    int GetSettleDelay() const { return m_settleDelayMs; }

private:
    int m_settleDelayMs;
};
