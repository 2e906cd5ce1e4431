#pragma once
// What the view scan needs of the component classifiers: the late build of
// the joint models collected on the board and the pad-pair values. Until the
// classifiers install their link nothing is collected, so nothing is built
// (logged once).

#include "engine/frame/links/LinkSlot.h"

struct ClassifierLink
{
    virtual ~ClassifierLink() = default;
    virtual void BuildJointModelsLate();
    virtual void SetPadPairValues(int a, int b);
};

ClassifierLink& classifier_link();
LinkInstallation<ClassifierLink> install_classifier_link(ClassifierLink& link);
