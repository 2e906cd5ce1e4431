#pragma once
// The image sources' operator questions and notices, answered by the engine:
// a question goes through the engine's message pipe (an OK button, critical
// style) and waits for the operator; a notice is queued for the GUI on the
// control object's event pump without waiting. Without the pipe or the
// control object the link answers as no link would.

#include "engine/acquisition/links/AcquisitionLinks.h"

class OperatorQuestionsForAcquisition final : public OperatorQuestionLink
{
public:
    // False when the pipe is missing, inactive or busy, or the wait ended
    // without an answer (the kill or the request's stop).
    bool AskCritical(const std::string& text) override;
    void Post(const std::string& text) override;
};
