/*
 * Builds the plug-in configuration dialog in code with fixed coordinates, connects every button
 * and the check box through a guarded handler, and keeps the grid in step with the host's slots.
 * The list is refilled from the Plugins folder when the dialog is built and each time it is shown,
 * and the selected name is kept when it still exists. Load and Unload change the grid in place: a
 * load appends a row, and unloading the last row blanks it. In every other case the grid is
 * rebuilt from the slots. About and Configure share CallSelected, and the Plugin First box only
 * posts its state to the player's window.
 */
#include "plugins/plugin_config_form.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include "platform/handler_guard.h"
#include "platform/message_box.h"
#include "plugins/plugin_host.h"

namespace olvex::plugins {
namespace {

// With MaxPlugins at 8 the table has 9 rows, so rowsInUse_ is also the index of the last filled
// row.
constexpr int GridRows = MaxPlugins + 1; // the blank fixed row 0, then one per slot
constexpr int GridColumns = 3;

// The label is sized to its text before it is moved, so callers give only its top-left corner; the
// parent owns it through Qt's parent-child ownership.
QLabel *AddLabel(QWidget *parent, const char *objectName, int x, int y, const char *text, const QFont &font)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(objectName);
    label->setFont(font);
    label->adjustSize();
    label->move(x, y);
    return label;
}

// Every button is 75 by 25. Auto-default is off, so a focused button does not become the dialog's
// default for the Enter key.
QPushButton *AddButton(QWidget *parent, const char *objectName, int x, int y, const char *text)
{
    auto *button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(objectName);
    button->setGeometry(x, y, 75, 25);
    button->setAutoDefault(false);
    return button;
}

// A plain (non-Qt) handler guarded at the boundary, as every event handler is.
template <typename Handler> auto Guarded(Handler handler)
{
    // The returned lambda takes no arguments, so the checked flag of clicked is dropped by the
    // connection, and every call runs inside RunGuarded.
    return [handler] { platform::RunGuarded(handler); };
}

} // namespace

TPluginConfigForm::TPluginConfigForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Plug-in Configuration"));
    // The dialog has a fixed size because every child is placed at absolute coordinates that would
    // not follow a resize.
    setFixedSize(582, 338);
    const QFont font(QStringLiteral("MS Sans Serif"), 8);
    QFont labelFont = font;
    labelFont.setPointSize(10);
    setFont(font);

    AddLabel(this, "Label2", 24, 12, "Note : Plug-ins must reside in <program_directory>\\Plugins directory",
             labelFont);
    AddLabel(this, "Label4", 62, 31, "Only Winamp 2 version is acceptable", labelFont);
    AddLabel(this, "Label5", 63, 49, "Maximum 8 plug-ins can be loaded", labelFont);
    PluginFirst = new QCheckBox(QStringLiteral("Plugin First"), this);
    PluginFirst->setObjectName("PluginFirst");
    PluginFirst->setFont(labelFont);
    PluginFirst->setGeometry(24, 74, 88, 17);
    AddLabel(this, "Label6", 114, 73, "( if checked then Winamp plug-in is applied for the file types which can",
             labelFont);
    AddLabel(this, "Label7", 122, 90, "be played by both BASS and Winamp plug-in )", labelFont);
    AddLabel(this, "Label1", 44, 116, "Plug-ins", labelFont);
    AddLabel(this, "Label3", 302, 116, "Loaded Plug-ins", labelFont);

    PluginList = new QListWidget(this);
    PluginList->setObjectName("PluginList");
    PluginList->setGeometry(16, 136, 121, 159);

    PluginGrid = new QTableWidget(GridRows, GridColumns, this);
    PluginGrid->setObjectName("PluginGrid");
    PluginGrid->setGeometry(152, 136, 417, 158);
    PluginGrid->horizontalHeader()->hide();
    PluginGrid->verticalHeader()->hide();
    PluginGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    PluginGrid->setColumnWidth(0, 84);
    PluginGrid->setColumnWidth(1, 173);
    PluginGrid->setColumnWidth(2, 151);
    for (int row = 0; row < GridRows; ++row)
        PluginGrid->setRowHeight(row, 16);
    PluginGrid->setShowGrid(true);
    PluginGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PluginGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only, and rows are selected whole and one at a time; SelectedDLLName relies
    // on this when it reads column 0 of the current row.
    PluginGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every cell gets an item up front, so later code calls item(row, column)->setText without
    // checking for null.
    for (int row = 0; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column) {
            auto *cell = new QTableWidgetItem;
            if (row == 0) {
                // The fixed header row: blank, white, never selected.
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setBackground(Qt::white);
            }
            PluginGrid->setItem(row, column, cell);
        }
    }

    btnLoad = AddButton(this, "btnLoad", 41, 303, "Load");
    btnUnload = AddButton(this, "btnUnload", 224, 303, "Unload");
    btnAbout = AddButton(this, "btnAbout", 336, 303, "About");
    btnConfigure = AddButton(this, "btnConfigure", 448, 303, "Configure");
    btnClose = AddButton(this, "btnClose", 480, 24, "Close");

    connect(btnLoad, &QPushButton::clicked, this, Guarded([this] { btnLoadClick(); }));
    connect(btnUnload, &QPushButton::clicked, this, Guarded([this] { btnUnloadClick(); }));
    connect(btnAbout, &QPushButton::clicked, this, Guarded([this] { btnAboutClick(); }));
    connect(btnConfigure, &QPushButton::clicked, this, Guarded([this] { btnConfigureClick(); }));
    connect(btnClose, &QPushButton::clicked, this, Guarded([this] { btnCloseClick(); }));
    connect(PluginFirst, &QCheckBox::clicked, this, Guarded([this] { PluginFirstClick(); }));

    // Centres the dialog on the primary screen's available area; with no screen, Qt's default
    // position stays.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The message window owns the dialog's boxes and is the parent handed to a plug-in's Config
    // and About; the destructor destroys it.
    handle_ = platform::CreateMessageWindow({}, this);
    FillPluginList();
}

TPluginConfigForm::~TPluginConfigForm() { platform::DestroyWindow(handle_); }

// Refilling here picks up files added to the Plugins folder while the dialog was hidden.
void TPluginConfigForm::showEvent(QShowEvent *event)
{
    FillPluginList();
    QDialog::showEvent(event);
}

void TPluginConfigForm::FillPluginList()
{
    // The current name is remembered so the refill keeps the selection. For example, with a.so
    // selected and b.so newly added, a.so is selected again.
    const QString selected = PluginList->currentItem() ? PluginList->currentItem()->text() : QString();
    PluginList->clear();
    for (const std::string &name : PluginFileNames())
        PluginList->addItem(QString::fromStdString(name));
    const auto again = PluginList->findItems(selected, Qt::MatchExactly);
    if (!selected.isEmpty() && !again.isEmpty())
        PluginList->setCurrentItem(again.front());
}

void TPluginConfigForm::ClearPluginGrid()
{
    // Repaints are held off while up to 24 cells (8 rows by 3 columns) are blanked, then one
    // update is requested; row 0 is left untouched.
    PluginGrid->setUpdatesEnabled(false);
    for (int row = 1; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column)
            PluginGrid->item(row, column)->setText(QString());
    }
    PluginGrid->setUpdatesEnabled(true);
    PluginGrid->viewport()->update();
}

void TPluginConfigForm::FillPluginGrid()
{
    // Loaded slots are packed into consecutive rows from 1: with slots 0 and 3 loaded, slot 0 goes
    // to row 1 and slot 3 to row 2. Rows below the last written one keep their text, so callers
    // clear the grid first.
    rowsInUse_ = 0;
    for (int slot = 0; slot < MaxPlugins; ++slot) {
        if (!GetPlugin(slot))
            continue;
        ++rowsInUse_;
        WriteRow(rowsInUse_, slot);
    }
}

void TPluginConfigForm::WriteRow(int row, int slot)
{
    const TPluginInfo info = GetPluginInfo(slot);
    PluginGrid->item(row, 0)->setText(QString::fromStdString(info.DLLName));
    PluginGrid->item(row, 1)->setText(QString::fromStdString(info.Description));
    PluginGrid->item(row, 2)->setText(QString::fromStdString(info.FileExtensions));
}

void TPluginConfigForm::Say(const char *text) { platform::MessageBox(handle_, text, "Confirm", platform::MB_OK); }

QString TPluginConfigForm::SelectedDLLName() const
{
    const int row = PluginGrid->currentRow();
    // Row 0 never counts. The current row may exist without being selected, so the selection model
    // is asked as well.
    const bool selected = row >= 1 && PluginGrid->selectionModel()->isRowSelected(row, QModelIndex());
    return selected ? PluginGrid->item(row, 0)->text() : QString();
}

void TPluginConfigForm::btnLoadClick()
{
    // An empty folder listing and a missing selection get different messages.
    if (PluginList->count() == 0)
        return Say("No plug-in to load");
    const QListWidgetItem *item = PluginList->currentItem();
    if (!item || !item->isSelected())
        return Say("Select plug-in to load first");
    const std::string name = item->text().toStdString();
    const int code = LoadPlugin(name);
    // A refusal is shown with the host's text for its code, and the grid is left unchanged.
    if (code != prDone)
        return Say(PluginResultText(code).c_str());
    // The grid only knows the loads made here; should a ninth row be due
    // (a plug-in loaded elsewhere), it is rebuilt from the slots instead.
    if (rowsInUse_ < MaxPlugins) {
        ++rowsInUse_;
        // The slot is looked up by name because LoadPlugin takes the lowest empty slot, whose
        // number need not match the row.
        WriteRow(rowsInUse_, IndexOfPlugin(name));
    } else {
        ClearPluginGrid();
        FillPluginGrid();
    }
}

void TPluginConfigForm::btnUnloadClick()
{
    if (rowsInUse_ == 0)
        return Say("No plug-ins are loaded");
    const QString name = SelectedDLLName();
    if (name.isEmpty())
        return Say("Select plug-in to unload first");
    const int code = UnloadPlugin(name.toStdString());
    if (code != prDone)
        return Say(PluginResultText(code).c_str());
    // Unloading the last filled row just blanks it and keeps the rows packed, while unloading any
    // other row would leave a gap, so the grid is rebuilt. For example, with 3 rows, unloading row
    // 3 clears that row, and unloading row 2 rebuilds rows 1 and 2 from the slots.
    if (PluginGrid->currentRow() == rowsInUse_) {
        for (int column = 0; column < GridColumns; ++column)
            PluginGrid->item(rowsInUse_, column)->setText(QString());
        --rowsInUse_;
    } else {
        ClearPluginGrid();
        FillPluginGrid();
    }
}

void TPluginConfigForm::CallSelected(const char *noneLoaded, const char *selectFirst, bool configure)
{
    if (rowsInUse_ == 0)
        return Say(noneLoaded);
    const QString name = SelectedDLLName();
    if (name.isEmpty())
        return Say(selectFirst);
    // A name still shown in the grid but no longer loaded gives index -1; GetPlugin then returns
    // null and nothing happens.
    In_Module *module = GetPlugin(IndexOfPlugin(name.toStdString()));
    if (!module)
        return;
    // Config and About are optional in the module record, and a null one is skipped without a
    // message.
    auto call = configure ? module->Config : module->About;
    if (call)
        call(handle_);
}

void TPluginConfigForm::btnAboutClick()
{
    CallSelected("No plug-ins to query are loaded", "Select plug-in to query first", false);
}

void TPluginConfigForm::btnConfigureClick()
{
    CallSelected("No plug-ins to configure are loaded", "Select plug-in to configure first", true);
}

void TPluginConfigForm::btnCloseClick() { close(); }

void TPluginConfigForm::PluginFirstClick()
{
    // The dialog keeps no copy of the setting: it posts the new state to the player's window as
    // lParam 1 or 0.
    platform::PostMessage(PlayerWindow(), WM_SETPLUGINFIRST, 0, PluginFirst->isChecked() ? 1 : 0);
}

} // namespace olvex::plugins
