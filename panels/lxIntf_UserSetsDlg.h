// How the module-set dialogs open the Module Sets editor without knowing its window.
#pragma once

class ILXUserSetsDlg
{
public:
    // Runs the editor modally; with collapseBibles the Bibles branch of its tree starts collapsed.
    virtual void Execute(bool collapseBibles) = 0;

protected:
    ~ILXUserSetsDlg() = default;
};

// The editor's single instance, made on first use.
ILXUserSetsDlg *UserSetsDlg();
