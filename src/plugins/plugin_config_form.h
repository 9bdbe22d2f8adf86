// TPluginConfigForm: the dialog through which the user loads and unloads input
// plug-ins, opens a plug-in's own configuration and about boxes, and sets
// whether plug-ins come before the audio library. It works only through the
// host's operations (plugin_host.h) and the plug-ins' module records.
//
// PluginList holds the shared objects found in the Plugins folder (read when
// the dialog is created and each time it is shown). PluginGrid has a blank
// fixed row 0 and one row per plug-in loaded through the dialog, rows 1..8,
// filled downwards. Every refusal is a "Confirm" box with an OK button.
//
// Thread: GUI thread.
#pragma once

#include <QDialog>

#include "platform/message_window.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace olvex::plugins {

class TPluginConfigForm : public QDialog {
public:
    explicit TPluginConfigForm(QWidget *parent = nullptr);
    ~TPluginConfigForm() override;

    // The dialog's window handle: owner of its boxes, parent handed to a
    // plug-in's Config and About.
    platform::HWND Handle() const { return handle_; }
    // Rows of PluginGrid in use, 0..8.
    int RowsInUse() const { return rowsInUse_; }

    // Reads the Plugins folder into PluginList.
    void FillPluginList();
    void ClearPluginGrid();
    void FillPluginGrid();

    void btnLoadClick();
    void btnUnloadClick();
    void btnAboutClick();
    void btnConfigureClick();
    void btnCloseClick();
    void PluginFirstClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Say(const char *text);
    void WriteRow(int row, int slot);
    // The column-0 text of the selected row, empty when no row with a
    // plug-in is selected.
    QString SelectedDLLName() const;
    // About and Configure: the plug-in of the selected row, or a message.
    void CallSelected(const char *noneLoaded, const char *selectFirst, bool configure);

    platform::HWND handle_ = 0;
    int rowsInUse_ = 0;
    QCheckBox *PluginFirst;
    QListWidget *PluginList;
    QTableWidget *PluginGrid;
    QPushButton *btnLoad;
    QPushButton *btnUnload;
    QPushButton *btnAbout;
    QPushButton *btnConfigure;
    QPushButton *btnClose;
};

} // namespace olvex::plugins
