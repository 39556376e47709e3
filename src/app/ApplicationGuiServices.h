#pragma once
// The application's side of the widgets' services (gui/GuiServices.h): each answer comes from
// the published application (Application::instance()), or is the neutral one while none is
// published. Application::setInstance installs it and removes it again, and so does the
// destructor of the published application.
class GuiServices;

GuiServices& applicationGuiServices();
