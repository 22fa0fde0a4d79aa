/*
 * Lets the operator put together an address from four dependent area lists and a street box. The
 * lists are read from a local SQLite file opened on the first show; choosing an area clears the
 * lists below it and fills the next one with its children. m_filling is the shared guard: while it
 * is set, index changes made by the code are not taken for choices. OKClick() joins the parts into
 * AddressText and sets Chosen.
 */
#include "core/Aa_adr_select1.h"

#include "MessageBoxes.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/ServerCall.h"
#include "kit/ComboChoices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QComboBox *divisionList(QWidget *parent, const QString &name)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    list->setMaxVisibleItems(20);
    list->setMinimumWidth(220);
    return list;
}
}

TForm_AA_Adr_Select1::TForm_AA_Adr_Select1(QWidget *owner) : QDialog(owner)
{
    static int instances = 0;
    // Qt keeps database connections in one table by name, so a number for each dialog ("citydb-1",
    // "citydb-2") stops one from closing another's connection.
    m_connection = u"citydb-%1"_s.arg(++instances);
    setObjectName(u"Form_AA_Adr_Select1"_s);
    setWindowTitle(u"选择地址"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    ComboBox1 = divisionList(this, u"ComboBox1"_s);
    ComboBox2 = divisionList(this, u"ComboBox2"_s);
    ComboBox3 = divisionList(this, u"ComboBox3"_s);
    ComboBox4 = divisionList(this, u"ComboBox4"_s);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    BitBtn1 = new QPushButton(u"确定(&O)"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // Without this, Enter in a field could press a button of the dialog; here Enter is meant to
    // move to the next field.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(u"退出(&C)"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(u"省："_s, ComboBox1);
    form->addRow(u"市："_s, ComboBox2);
    form->addRow(u"区/县："_s, ComboBox3);
    form->addRow(u"乡/镇："_s, ComboBox4);
    form->addRow(u"街道(村)地址："_s, Edit1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget *box : std::initializer_list<QWidget *> { ComboBox1, ComboBox2, ComboBox3, ComboBox4, Edit1 })
        box->installEventFilter(this);
    // currentIndexChanged is also emitted when code changes the index, which is why chosen() tests
    // m_filling first.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { chosen(1); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { chosen(2); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { chosen(3); });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this] { chosen(4); });
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AA_Adr_Select1::OKClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TForm_AA_Adr_Select1::~TForm_AA_Adr_Select1()
{
    // The connection exists only once the dialog has been shown. The false argument fetches it
    // without opening it, and the temporary handle is gone before removeDatabase(), which wants no
    // handle left in use.
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

void TForm_AA_Adr_Select1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A later show finds the connection by name and reuses it while it is open.
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                           : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    if (!db.isOpen()) {
        db.setDatabaseName(LocalFiles::shippedFilePath(u"city.db"_s));
        // Read-only also means that SQLite reports a missing file instead of creating an empty
        // one.
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open()) {
            MessageBoxes::information(this, u"无法打开地址数据文件 %1！"_s.arg(db.databaseName()));
            return;
        }
    }
    const ClientSession &session = Session();
    m_filling = true;
    fill(ComboBox1, 1, 0);
    // The work province and city of the session are preselected; an id of 0 or one not in the list
    // gives index -1, no selection. The district list is filled for that city but left unselected,
    // and the lowest list stays empty until a district is chosen.
    ComboBox1->setCurrentIndex(session.WorkProvinceId > 0 ? ComboBox1->findData(session.WorkProvinceId) : -1);
    fill(ComboBox2, 2, session.WorkProvinceId);
    ComboBox2->setCurrentIndex(session.WorkCityId > 0 ? ComboBox2->findData(session.WorkCityId) : -1);
    fill(ComboBox3, 3, session.WorkCityId);
    ComboBox3->setCurrentIndex(-1);
    ComboBox4->clear();
    m_filling = false;
}

void TForm_AA_Adr_Select1::fill(QComboBox *list, int level, int upid)
{
    // The old value is put back instead of false, because showEvent() and chosen() call this with
    // the guard already set and still have changes to make.
    const bool filling = m_filling;
    m_filling = true;
    fillChoices(list, areas(level, upid));
    m_filling = filling;
}

QList<Choice> TForm_AA_Adr_Select1::areas(int level, int upid)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // The top level has no parent, so upid is ignored there and nothing is bound.
    query.prepare(level == 1 ? u"select name,id from District where level=1 order by name"_s
                             : u"select name,id from District where level=? and upid=? order by name"_s);
    if (level != 1) {
        query.addBindValue(level);
        query.addBindValue(upid);
    }
    QList<Choice> found;
    if (!query.exec()) {
        qCWarning(lcClient) << "address areas unreadable:" << query.lastError().text();
        // Said once: the lists stay empty and the street box can still be used.
        if (!m_unreadable)
            MessageBoxes::information(this, u"读取地址数据失败！"_s);
        m_unreadable = true;
    }
    // After a failed exec() next() returns false, so the caller gets an empty list.
    while (query.next())
        found.append({ query.value(0).toString(), query.value(1).toInt() });
    return found;
}

// The level counts from 1 and the array from 0, so lists[level] is the list below the changed one.
// A choice at level 2 clears ComboBox3 and ComboBox4, then fills ComboBox3 with the level 3 areas
// under the chosen id and moves the focus there.
void TForm_AA_Adr_Select1::chosen(int level)
{
    if (m_filling)
        return;
    const std::array<QComboBox *, 4> lists { ComboBox1, ComboBox2, ComboBox3, ComboBox4 };
    QComboBox *list = lists[size_t(level - 1)];
    // Index 0 counts as no choice, just like -1: the lists below are cleared and not filled again.
    const int id = list->currentIndex() > 0 ? list->currentData().toInt() : 0;
    // Nothing hangs below the fourth list, so a choice there leads straight to the street box.
    if (level == 4) {
        if (id != 0)
            Edit1->setFocus();
        return;
    }
    m_filling = true;
    for (size_t below = size_t(level); below < lists.size(); ++below)
        lists[below]->clear();
    if (id != 0)
        fill(lists[size_t(level)], level + 1, id);
    m_filling = false;
    if (id != 0)
        lists[size_t(level)]->setFocus();
}

bool TForm_AA_Adr_Select1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QList<QWidget *> order { ComboBox1, ComboBox2, ComboBox3, ComboBox4, Edit1, BitBtn1 };
            const qsizetype at = order.indexOf(qobject_cast<QWidget *>(watched));
            // BitBtn1 is in the order only as the target after Edit1. Returning true uses up the
            // key press, so the dialog does not handle Enter as well.
            if (at >= 0 && at + 1 < order.size()) {
                order.at(at + 1)->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_AA_Adr_Select1::OKClick()
{
    QString address;
    for (const QComboBox *list : { ComboBox1, ComboBox2, ComboBox3, ComboBox4 }) {
        // The same test as in chosen(): a list at index 0 or -1 adds nothing. The parts are joined
        // without separators, and the street text follows as typed.
        if (list->currentIndex() > 0)
            address += list->currentText();
    }
    AddressText = address + Edit1->text();
    Chosen = true;
    accept();
}
