#pragma once
// Message boxes. The game shows error boxes ("TWK Fatal Error", start-up failures); here
// they go through a notifier. The default one writes the title and text to stderr and
// never blocks; a windowed build installs an interactive one, tests install a recorder.
#include <string>

class Platform_INotifier
{
public:
    virtual ~Platform_INotifier() = default;
    // Shows an error box with a single OK button; returns when the user closed it.
    virtual void ShowError(const std::string& title, const std::string& text) = 0;
};

// The notifier in use (never null).
Platform_INotifier& Platform_GetNotifier();

// Installs a notifier (not owned); nullptr restores the default. Returns the previous one.
Platform_INotifier* Platform_SetNotifier(Platform_INotifier* notifier);

// Shorthand for Platform_GetNotifier().ShowError(title, text).
void Platform_ShowError(const std::string& title, const std::string& text);
