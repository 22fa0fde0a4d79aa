/*
 * Shows an operator's own toolbar in the main window and lets him edit it. Stored rows name menu
 * items by object name; FindMenuItem turns such a name back into a menu action, both when
 * BuildToolbar makes the buttons and when the editor fills its lists. The editor moves entries
 * between a list on offer and a toolbar list, then sends the whole toolbar list to the server,
 * where the position in the list becomes the button number. It needs SourceMenu and SourceImages
 * before it is first shown, and after a save it only sets Saved and closes, without rebuilding the
 * toolbar itself. Picture numbers are indexes into the list from ToolbarPictures, with -1 for
 * none.
 */
#include "shell/Xt_toolsbarconfig.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "shell/ShellWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int pictureRole = Qt::UserRole;
// The pictures of the icon theme by the numbers stored for the buttons (0 to 46): common office commands first.
constexpr const char16_t *pictureNames[] = { u"document-new", u"document-open", u"document-save", u"document-save-as",
    u"document-print", u"document-print-preview", u"document-edit", u"document-properties", u"edit-copy", u"edit-cut",
    u"edit-paste", u"edit-delete", u"edit-find", u"edit-undo", u"edit-redo", u"edit-clear", u"view-refresh",
    u"view-list-details", u"view-calendar", u"view-filter", u"go-previous", u"go-next", u"go-up", u"go-down",
    u"go-home", u"go-first", u"go-last", u"list-add", u"list-remove", u"mail-send", u"mail-message-new",
    u"mail-mark-unread", u"user-properties", u"user-group-properties", u"help-contents", u"help-about", u"configure",
    u"system-lock-screen", u"application-exit", u"window-close", u"tools-report-bug", u"office-chart-bar",
    u"view-statistics", u"document-export", u"document-import", u"insert-image", u"zoom-in" };
// The order of the values that BitBtn1Click writes for each button; change the two together.
const QString fieldList = u"opid,menuitem,btnno,imageno,btnflag"_s;

QIcon drawnPicture(int number)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((number * 37) % 360, 160, 200));
    painter.drawRoundedRect(1, 1, 14, 14, 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(number % 100));
    return QIcon(pixmap);
}

// The order must match the columns and fields set up in entryList and the values inserted by
// addEntry. The enum is unscoped so that its values serve directly as int column numbers.
enum EntryColumn { CaptionColumn, NameColumn, PictureColumn };

// Rejects -1 (nothing selected) as well as a remembered row that lies past the end of the list.
bool hasEntry(const ListView *list, int row)
{
    return row >= 0 && row < list->count();
}

// Goes by the hidden name, not the caption. The row is not checked here, so callers test it with
// hasEntry first.
bool isSeparator(const ListView *list, int row)
{
    return list->text(row, NameColumn) == TForm_XT_Toolsbarconfig::separatorName;
}

// A list of the editor: the captions in one column, whole rows, entries dragged between the lists; odd rows on
// the list's colour, the selected one aqua.
ListView *entryList(QWidget *parent, const QString &name, const QString &title, QColor oddRows)
{
    auto *list = new ListView(parent);
    list->setObjectName(name);
    list->setAccessibleName(title);
    list->setColumns({ { title, u"caption"_s, 200 }, { QString(), u"menuitem"_s, 0 }, { QString(), u"picture"_s, 0 } });
    // The menu item's internal name and the picture number are the editor's, not the operator's.
    list->setColumnHidden(NameColumn, true);
    list->setColumnHidden(PictureColumn, true);
    list->horizontalHeader()->setStretchLastSection(true);
    // Counts rows as displayed: the second, fourth and so on get the tint, and the empty QVariant
    // leaves the others on the default colour.
    list->setRowColour([oddRows](int viewRow, int) { return viewRow % 2 == 1 ? QVariant(oddRows) : QVariant(); });
    list->setStyleSheet(u"QTableView::item:selected { background: aqua; color: black; }"_s);
    list->setRowsDraggable(true);
    // A data set with fields but no rows gives the model its three columns, so that addEntry can
    // insert into it later.
    DataSet entries;
    entries.addField(u"caption"_s, DataSet::FieldType::Text);
    entries.addField(u"menuitem"_s, DataSet::FieldType::Text);
    entries.addField(u"picture"_s, DataSet::FieldType::Int);
    list->setRows(std::move(entries));
    return list;
}
}

// The position in the result is the stored picture number, so a picture missing from the theme is
// replaced and not skipped; skipping would shift all the numbers after it.
QList<QIcon> ToolbarPictures()
{
    QList<QIcon> pictures;
    for (const char16_t *name : pictureNames) {
        const QIcon picture = QIcon::fromTheme(QString::fromUtf16(name));
        // Before the append, the size of the list is the number of the picture being added.
        pictures.append(picture.isNull() ? drawnPicture(int(pictures.size())) : picture);
    }
    return pictures;
}

// Searches depth first and returns the first match. When nothing is found, `visible` is left
// untouched, so the caller must initialise it.
QAction *FindMenuItem(const QMenuBar *menu, const QString &name, bool *visible)
{
    // An empty name has to be refused, as it would match the first menu action that has no object
    // name.
    if (!menu || name.isEmpty())
        return nullptr;
    // Three levels: the menus, their items, and the items of submenus.
    const std::function<QAction *(const QList<QAction *> &, int, bool)> search
        = [&](const QList<QAction *> &items, int level, bool holdersVisible) -> QAction * {
        for (QAction *item : items) {
            if (item->isSeparator())
                continue;
            // Visibility is carried down the levels: a visible item in a hidden menu counts as not
            // shown, though it is still found.
            const bool shown = holdersVisible && item->isVisible();
            if (item->objectName() == name) {
                if (visible)
                    *visible = shown;
                return item;
            }
            // Level 1 is the menu bar, 2 the items of a menu, 3 the items of a submenu; anything
            // nested deeper is not searched.
            if (level < 3 && item->menu()) {
                if (QAction *found = search(item->menu()->actions(), level + 1, shown))
                    return found;
            }
        }
        return nullptr;
    };
    return search(menu->actions(), 1, true);
}

// Can be called again at any time to replace the buttons; a window that has no shell is left
// alone.
void BuildToolbar(QWidget *mainWindow)
{
    ShellWindow *shell = ShellWindow::of(mainWindow);
    if (!shell)
        return;
    const ShellWindow::Toolbar main = shell->toolbar();
    // The actions are noted before clear(), which takes them off the bar without deleting them.
    // The slots in `buttons` are then emptied so that none points to a deleted action.
    const QList<QAction *> old = main.bar->actions();
    main.bar->clear();
    qDeleteAll(old);
    main.buttons.fill({});

    const std::optional<DataSet> found = QueryTable(
        0, u"aa_stafftoolsbarbtn"_s, u"*"_s, u"btnno asc"_s, 1, u"opid="_s + QString::number(Session().CurrentStaffId));
    // The old buttons are gone by now; when the query fails the bar stays empty, and the band and
    // the line keep the visibility they had.
    if (!found)
        return;
    const DataSet &rows = *found;

    int entries = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const int number = rows.value(row, u"btnno"_s).toInt();
        const int picture = rows.value(row, u"imageno"_s).toInt();
        const QString name = rows.value(row, u"menuitem"_s).toString();
        bool visible = false;
        QAction *item = FindMenuItem(main.menu, name, &visible);
        QAction *button = nullptr;
        // The separator flag is tested first, so a flagged row becomes a separator whatever its
        // menu item name says.
        if (rows.value(row, u"btnflag"_s).toInt() != 0) {
            button = main.bar->addSeparator();
        } else if (item && visible && !item->menu()) {
            // A row whose menu item is missing, hidden or opens a submenu gets no button, but it
            // stays stored and returns once the item is shown again.
            button = main.bar->addAction(u" "_s + item->text() + u" "_s);
            if (picture >= 0 && picture < main.pictures.size())
                button->setIcon(main.pictures.at(picture));
            // The enabled state is copied once; a later change of the menu item reaches the button
            // only through another rebuild.
            button->setEnabled(item->isEnabled());
            // The menu item is the context of the connection, so the connection ends when the item
            // is destroyed and the lambda never uses a dead pointer.
            QObject::connect(button, &QAction::triggered, item, [item] { item->trigger(); });
        }
        if (!button)
            continue;
        ++entries;
        // The name and the slot follow the stored number, not the count of buttons made. With rows
        // 0, 1 and 2 and the item of row 1 hidden, ToolButton0 and ToolButton2 exist and slot 1
        // stays empty.
        button->setObjectName(u"ToolButton%1"_s.arg(number));
        // A number beyond the slots still has its button on the bar; it just isn't recorded in the
        // array.
        if (number >= 0 && std::size_t(number) < main.buttons.size())
            main.buttons.at(std::size_t(number)) = button;
    }
    main.band->setVisible(entries > 0);
    main.line->setVisible(entries == 0);
}

// The checks before adding make a repeated call harmless.
void registerToolbarForms()
{
    if (!FormRegistry::hasForm(u"TForm_XT_Toolsbarconfig"_s))
        FormRegistry::addForm(
            u"TForm_XT_Toolsbarconfig"_s, [](QWidget *owner) { return new TForm_XT_Toolsbarconfig(owner); });
    if (!FormRegistry::hasCommand(u"BuildToolbar"_s))
        FormRegistry::addCommand(u"BuildToolbar"_s, &BuildToolbar);
}

// Builds the controls only. The pictures are filled in by showEvent, because the caller sets
// PictureList after construction.
TForm_XT_Toolsbarconfig_Edit1::TForm_XT_Toolsbarconfig_Edit1(QWidget *owner)
    : QDialog(owner),
      ComboBoxEx1(named(new QComboBox(this), u"ComboBoxEx1"_s)),
      BitBtn1(named(new QPushButton(u"确定(&O)"_s, this), u"BitBtn1"_s)),
      BitBtn2(named(new QPushButton(u"取消(&C)"_s, this), u"BitBtn2"_s))
{
    setObjectName(u"Form_XT_Toolsbarconfig_Edit1"_s);
    setWindowTitle(u"修改图片"_s);
    ComboBoxEx1->setEditable(false);
    ComboBoxEx1->setIconSize(QSize(16, 16));
    auto *label = new QLabel(u"图片样式："_s, this);
    label->setBuddy(ComboBoxEx1);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(ComboBoxEx1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    setFixedSize(280, 110);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_XT_Toolsbarconfig_Edit1::OKClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Refills the box at each showing, clearing it first so that the lines don't double. A blank line
// for "no picture" comes first, so the line number is the picture number plus one.
void TForm_XT_Toolsbarconfig_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ComboBoxEx1->clear();
    ComboBoxEx1->addItem(QString());
    for (const QIcon &picture : std::as_const(PictureList))
        ComboBoxEx1->addItem(picture, QString());
    ComboBoxEx1->setCurrentIndex(qBound(0, CurrentPicture + 1, ComboBoxEx1->count() - 1));
    ComboBoxEx1->setFocus();
}

// The line is stored before the dialog closes, since the caller reads it as soon as exec()
// returns.
void TForm_XT_Toolsbarconfig_Edit1::OKClick()
{
    ChosenItem = ComboBoxEx1->currentIndex();
    QDialog::done(Accepted);
}

// QDialog::reject ends in this virtual method, so one override covers every way of cancelling. The
// value -2 keeps a cancel apart from 0, the deliberate choice of no picture.
void TForm_XT_Toolsbarconfig_Edit1::done(int result)
{
    // Cancel, Esc and the close box all leave the picture as it was.
    if (result != Accepted)
        ChosenItem = -2;
    QDialog::done(result);
}

TForm_XT_Toolsbarconfig::TForm_XT_Toolsbarconfig(QWidget *owner)
    : QDialog(owner),
      ListView1(entryList(this, u"ListView1"_s, u"可用按钮"_s, QColor(231, 242, 245))),
      ListView2(entryList(this, u"ListView2"_s, u"工具栏按钮"_s, QColor(255, 240, 244))),
      Label1(new QLabel(u"(不能超过15个)"_s, this)),
      SpeedButton1(toolButton(u"添加(&A)"_s, this, u"SpeedButton1"_s)),
      SpeedButton2(toolButton(u" 删除(&R)"_s, this, u"SpeedButton2"_s)),
      SpeedButton3(toolButton(u"上移(&U)"_s, this, u"SpeedButton3"_s)),
      SpeedButton4(toolButton(u"下移(&D)"_s, this, u"SpeedButton4"_s)),
      SpeedButton5(toolButton(u"修改图片"_s, this, u"SpeedButton5"_s)),
      BitBtn1(plainButton(u"保存(&S)"_s, this, u"BitBtn1"_s)),
      BitBtn3(plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s))
{
    setObjectName(u"Form_XT_Toolsbarconfig"_s);
    setWindowTitle(u"工具栏配置"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    ListView2->setIconSize(QSize(16, 16));
    // The picture is looked up in SourceImages whenever the list asks for it, so images set after
    // construction are used. A number outside the list shows no picture.
    ListView2->sorter()->setRowPicture([this](int, int row) -> QVariant {
        const int number = picture(ListView2, row);
        return number >= 0 && number < SourceImages.size() ? QVariant(SourceImages.at(number)) : QVariant();
    });
    Label1->setObjectName(u"Label1"_s);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QToolButton *button : { SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5 }) {
        button->setMinimumWidth(80);
        // Nothing is selected at first; selected() enables the commands that suit the chosen
        // entry.
        button->setEnabled(false);
        middle->addWidget(button);
    }
    middle->addWidget(Label1);
    middle->addStretch();

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(u"可用工具栏按钮："_s, this));
    left->addWidget(ListView1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(u"当前工具栏按钮："_s, this));
    right->addWidget(ListView2);
    auto *lists = new QHBoxLayout;
    lists->addLayout(left, 1);
    lists->addLayout(middle);
    lists->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttonRow(BitBtn1, BitBtn3));
    setFixedSize(560, 420);

    // Both lists share the same handlers, and the captured list tells them where the event came
    // from.
    for (ListView *list : { ListView1, ListView2 }) {
        connect(list, &ListView::currentRowChanged, this, [this, list](int row) { selected(list, row); });
        connect(list, &ListView::rowDragged, this,
            [this, list](int row, ListView *target, int targetRow) { ListViewEndDrag(list, row, target, targetRow); });
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm_XT_Toolsbarconfig::SpeedButton5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_XT_Toolsbarconfig::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

QObject *TForm_XT_Toolsbarconfig::sourceMenuObject() const
{
    return SourceMenu;
}

void TForm_XT_Toolsbarconfig::setSourceMenuObject(QObject *menu)
{
    // An object that is not a menu bar becomes nullptr; then no command is found or offered, and
    // just separators can appear in the lists.
    SourceMenu = qobject_cast<QMenuBar *>(menu);
}

// Gives -1 both for a row that doesn't exist and for an empty value, so callers need no check of
// their own.
int TForm_XT_Toolsbarconfig::picture(const ListView *list, int row)
{
    const QVariant value = hasEntry(list, row) ? list->rows()->value(row, PictureColumn) : QVariant();
    return value.isNull() ? -1 : value.toInt();
}

// Inserts at `row`, held to the range from 0 to the end of the list. Only toolbar entries keep a
// picture; in the list on offer it is always stored as -1.
void TForm_XT_Toolsbarconfig::addEntry(
    ListView *list, int row, const QString &caption, const QString &name, int picture)
{
    // Keeps selected() from running in the middle of the insertion and changing the remembered
    // entry.
    const QSignalBlocker blocker(list);
    list->rows()->insertDataRow(qBound(0, row, list->count()), { caption, name, list == ListView2 ? picture : -1 });
}

void TForm_XT_Toolsbarconfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The lists are filled at the first showing only; filling them again would double the entries
    // and mix with unsaved changes.
    if (m_filled)
        return;
    m_filled = true;
    // The separator goes in before the query, so it is on offer even when the query fails.
    addEntry(ListView1, 0, separatorCaption, separatorName, -1);

    if (const std::optional<DataSet> found = QueryTable(0, u"aa_stafftoolsbarbtn"_s, u"*"_s, u"btnno asc"_s, 1,
            u"opid="_s + QString::number(Session().CurrentStaffId))) {
        const DataSet &rows = *found;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QString name = rows.value(row, u"menuitem"_s).toString();
            if (rows.value(row, u"btnflag"_s).toInt() != 0) {
                addEntry(ListView2, ListView2->count(), separatorCaption, separatorName, -1);
                continue;
            }
            // A stored command no longer in the menu is left out here, so the next save drops it
            // for good. Visibility isn't asked for: a hidden command stays in the editor though
            // BuildToolbar skips it.
            const QAction *item = FindMenuItem(SourceMenu, name);
            if (!item)
                continue;
            // Must be complete before the commands on offer are gathered, as it keeps a command
            // from standing in both lists.
            m_marked.insert(name);
            addEntry(ListView2, ListView2->count(), item->text(), name, rows.value(row, u"imageno"_s).toInt());
        }
        // The commands on offer, in menu order: what the operator's menu shows and lets him run, the top-level
        // menus excepted.
        const auto offer = [this](const QAction *item) {
            if (!item->isSeparator() && item->isVisible() && item->isEnabled()
                && !m_marked.contains(item->objectName()))
                addEntry(ListView1, ListView1->count(), item->text(), item->objectName(), -1);
        };
        // Walks the same three levels that FindMenuItem searches, so each command on offer can be
        // found again by its name.
        const QList<QAction *> menus = SourceMenu ? SourceMenu->actions() : QList<QAction *>();
        for (const QAction *top : menus) {
            if (!top->menu() || !top->isVisible())
                continue;
            for (const QAction *item : top->menu()->actions()) {
                if (!item->menu()) {
                    offer(item);
                    continue;
                }
                for (const QAction *subItem : item->menu()->actions()) {
                    if (!subItem->menu())
                        offer(subItem);
                }
            }
        }
    }
}

// Remembers the chosen entry for the buttons and enables those that fit its list: adding for the
// left one, the rest for the toolbar.
void TForm_XT_Toolsbarconfig::selected(ListView *list, int row)
{
    // Row -1 arrives when a selection is cleared; the remembered entry then stays as it is.
    if (!hasEntry(list, row))
        return;
    ListView *other = list == ListView1 ? ListView2 : ListView1;
    {
        // Clears the other list so that one entry at most is selected across both, without its
        // signals coming back here.
        const QSignalBlocker blocker(other);
        other->setCurrentRow(-1);
        other->clearSelection();
    }
    m_list = list;
    m_caption = list->text(row, CaptionColumn);
    m_name = list->text(row, NameColumn);
    m_index = row;
    const bool onToolbar = list == ListView2;
    if (onToolbar)
        m_picture = picture(list, row);
    SpeedButton1->setEnabled(!onToolbar);
    SpeedButton2->setEnabled(onToolbar);
    SpeedButton3->setEnabled(onToolbar);
    SpeedButton4->setEnabled(onToolbar);
    // A separator has no picture to change.
    SpeedButton5->setEnabled(onToolbar && m_caption != separatorCaption);
}

// Called after entries were added or removed, when m_index may point to a different entry. With
// m_list reset, the button handlers return at once until something is selected again.
void TForm_XT_Toolsbarconfig::disableCommands()
{
    for (QToolButton *button : { SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5 })
        button->setEnabled(false);
    for (ListView *list : { ListView1, ListView2 }) {
        const QSignalBlocker blocker(list);
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    m_list = nullptr;
    m_index = -1;
}

void TForm_XT_Toolsbarconfig::SpeedButton1Click()
{
    if (m_list != ListView1 || !hasEntry(ListView1, m_index))
        return;
    // Tested before adding: with 14 entries one more is accepted, with 15 none.
    if (ListView2->count() >= largestCount) {
        MessageBoxes::information(this, limitText);
        return;
    }
    // The separator is copied and stays on offer, so it can be added many times; a command moves
    // over and can stand on the toolbar once.
    if (isSeparator(ListView1, m_index)) {
        addEntry(ListView2, ListView2->count(), separatorCaption, separatorName, -1);
    } else {
        // The texts are read from the row before it is removed below. A new button starts with
        // picture 0.
        addEntry(ListView2, ListView2->count(), ListView1->text(m_index, CaptionColumn),
            ListView1->text(m_index, NameColumn), 0);
        const QSignalBlocker blocker(ListView1);
        ListView1->rows()->removeDataRow(m_index);
    }
    disableCommands();
}

void TForm_XT_Toolsbarconfig::SpeedButton2Click()
{
    if (m_list != ListView2 || !hasEntry(ListView2, m_index))
        return;
    // A command goes back to the end of the list on offer, not to its place in menu order, and
    // loses its picture. A separator is simply removed, since the left list always has its own.
    if (!isSeparator(ListView2, m_index)) {
        addEntry(ListView1, ListView1->count(), ListView2->text(m_index, CaptionColumn),
            ListView2->text(m_index, NameColumn), -1);
    }
    {
        const QSignalBlocker blocker(ListView2);
        ListView2->rows()->removeDataRow(m_index);
    }
    disableCommands();
}

// Swaps the entry with its neighbour, value by value in all three columns; -1 moves it up and 1
// down. At either end the neighbour doesn't exist and nothing happens: row 0 with step -1 gives
// -1.
void TForm_XT_Toolsbarconfig::moveBy(int step)
{
    const int neighbour = m_index + step;
    if (m_list != ListView2 || !hasEntry(ListView2, m_index) || !hasEntry(ListView2, neighbour))
        return;
    DataSetModel *entries = ListView2->rows();
    for (const int column : { CaptionColumn, NameColumn, PictureColumn }) {
        const QVariant value = entries->value(m_index, column);
        entries->setValue(m_index, column, entries->value(neighbour, column));
        entries->setValue(neighbour, column, value);
    }
    // Signals are not blocked here on purpose: the change of row runs selected(), which sets
    // m_index to the new place, so repeated clicks carry the same entry further.
    ListView2->setCurrentRow(neighbour);
    ListView2->scrollTo(ListView2->model()->index(neighbour, 0));
    ListView2->setFocus();
}

void TForm_XT_Toolsbarconfig::SpeedButton3Click()
{
    moveBy(-1);
}

void TForm_XT_Toolsbarconfig::SpeedButton4Click()
{
    moveBy(1);
}

void TForm_XT_Toolsbarconfig::SpeedButton5Click()
{
    if (m_list != ListView2 || !hasEntry(ListView2, m_index))
        return;
    int chosen = -2;
    {
        TForm_XT_Toolsbarconfig_Edit1 chooser(this);
        chooser.PictureList = SourceImages;
        chooser.CurrentPicture = m_picture;
        chooser.exec();
        chosen = chooser.ChosenItem;
    }
    if (chosen == -2 || isSeparator(ListView2, m_index))
        return;
    ListView2->rows()->setValue(m_index, PictureColumn, chosen - 1);
    // The selection hasn't changed, so selected() won't refresh this; without it the chooser would
    // open on the former picture next time.
    m_picture = chosen - 1;
}

void TForm_XT_Toolsbarconfig::BitBtn1Click()
{
    const int count = ListView2->count();
    // The buttons and drags keep to the limit, but a longer toolbar may have been loaded from the
    // stored rows.
    if (count > largestCount) {
        MessageBoxes::information(this, limitText);
        return;
    }
    ClientSession &session = Session();
    const QString staff = QString::number(session.CurrentStaffId);
    ToolbarSave request { fieldList, session.CurrentStaffId, {} };
    for (int i = 0; i < count; ++i) {
        QString name = ListView2->text(i, NameColumn);
        // Line breaks are taken out so that each entry stays on one line.
        name.remove(u'\r').remove(u'\n');
        // One string of values per entry, in the order of fieldList. For staff 7, a command N12 in
        // the fourth place with picture 16 gives 7,'N12',3,16,0. The position counts from 0 and is
        // what both queries sort by later.
        request.buttons.append(staff + u",'"_s + name + u"',"_s + QString::number(i) + u","_s
            + QString::number(picture(ListView2, i)) + u","_s
            + (ListView2->text(i, CaptionColumn) == separatorCaption ? u"1"_s : u"0"_s));
    }
    bool saved = false;
    try {
        // Thrown so that a missing connection ends in the same failure message as an error during
        // the call.
        if (!session.ServerProxy)
            throw MessageError(u"no server connection"_s);
        // An empty message from the server means success; any other text is shown to the operator
        // as it is.
        const QString message = session.ServerProxy->XT_Toolbarcfg(request).message;
        if (message.isEmpty())
            saved = true;
        else
            MessageBoxes::information(this, message);
    } catch (const std::exception &) {
        MessageBoxes::information(this, u"保存失败！"_s);
    }
    // After a failure the editor stays open with its entries, so the operator can try again.
    if (!saved)
        return;
    Saved = true;
    accept();
}

// Works by inserting a copy at the target and then removing the original, which serves moves
// within a list as well as between the two.
void TForm_XT_Toolsbarconfig::ListViewEndDrag(ListView *source, int row, ListView *target, int targetRow)
{
    if (!hasEntry(source, row))
        return;
    if (source == ListView1 && ListView2->count() >= largestCount) {
        MessageBoxes::information(this, limitText);
        return;
    }
    // A drop outside both lists changes nothing.
    if (target != ListView1 && target != ListView2)
        return;
    const bool separator = isSeparator(source, row);
    // A command new to the toolbar gets picture 0, one moved within it keeps its own, and
    // separators and entries going back on offer get -1.
    int copyPicture = -1;
    if (target == ListView2 && !separator)
        copyPicture = source == ListView1 ? 0 : picture(source, row);
    const QString caption = source->text(row, CaptionColumn);
    const QString name = source->text(row, NameColumn);
    const int at = qBound(0, targetRow, target->count());
    // In one list, a copy put at or above the original pushes it down by one. Row 5 dropped at 2:
    // the original is now at 6 and is removed there. Row 2 dropped at 5: the original is still at
    // 2, and its removal lets the copy settle at 4.
    addEntry(target, at, caption, name, copyPicture);
    // The dragged entry itself goes, unless it is the separator on offer; the list on offer never holds a
    // second separator.
    const int dragged = source == target && at <= row ? row + 1 : row;
    {
        const QSignalBlocker sourceBlocker(source);
        const QSignalBlocker targetBlocker(target);
        if (!(source == ListView1 && target == ListView2 && separator))
            source->rows()->removeDataRow(dragged);
        // A separator dragged off the toolbar loses its copy too. The original was removed from
        // the other list, so `at` still points to the copy.
        if (source == ListView2 && target == ListView1 && separator)
            target->rows()->removeDataRow(at);
    }
    // The rows have shifted, so the remembered index no longer holds.
    disableCommands();
}
