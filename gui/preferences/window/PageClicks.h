#pragma once
// A button of a page runs one of the page's handlers, guarded under its
// procedure name (an error it raises is shown with the page's name).

#include "gui/runtime/forms/Form.h"

#include <QPushButton>

namespace gui
{

template <class Page>
void ConnectClick(Page& page, QPushButton* button, const char* procedure, void (Page::*handler)())
{
    QObject::connect(button, &QPushButton::clicked, &page,
                     [&page, procedure, handler]
                     { page.Guarded(procedure, [&page, handler] { (page.*handler)(); }); });
}

} // namespace gui
