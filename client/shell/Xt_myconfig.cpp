/*
 * Edits three session values, the idle minutes and the work province and city, with the areas read
 * from a read-only SQLite file. Showing the dialog opens the database connection, which then stays
 * registered until the destructor removes it. fill loads one level of areas and serves both the
 * show event and a change of province, with m_filling keeping the change handler quiet while code
 * sets the lists. Saving checks the minutes, sends a single update and changes the session only
 * once the server has answered without a message.
 */
#include "shell/Xt_myconfig.h"

#include "MessageBoxes.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ComboChoices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {
// The idle minutes the field takes: up to a day; 0 switches the lock off.
constexpr int longestIdleLock = 1440;
}

// Builds the widgets only; values and lists arrive with showEvent. The unique connection name
// keeps two dialogs from closing each other's database.
TForm_XT_MyConfig::TForm_XT_MyConfig(QWidget *owner)
    : QDialog(owner), m_connection(u"myconfig-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(u"Form_XT_MyConfig"_s);
    setWindowTitle(u"我的设置"_s);
    resize(347, 243);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    for (QComboBox *list : { ComboBox1, ComboBox2 }) {
        list->setMaxVisibleItems(20);
        list->installEventFilter(this);
    }
    Edit1->installEventFilter(this);
    // The validator blocks letters but lets unfinished input stand, such as an empty field or
    // 1500, which has as many digits as the maximum. CheckMinutes catches those at save.
    Edit1->setValidator(new QIntValidator(0, longestIdleLock, Edit1));
    BitBtn1 = new QPushButton(u"保存(&S)"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"退出(&C)"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    // Without auto-default neither button reacts to Enter, which eventFilter uses to move through
    // the fields.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"离开锁定时间："_s, Edit1);
    layout->addRow(u"默认工作省："_s, ComboBox1);
    layout->addRow(u"默认工作市："_s, ComboBox2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addRow(buttons);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm_XT_MyConfig::ProvinceChanged);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TForm_XT_MyConfig::~TForm_XT_MyConfig()
{
    // The connection exists only if the dialog was shown. The false argument fetches it without
    // reopening it, and the temporary handle is gone before removeDatabase runs.
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

void TForm_XT_MyConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const ClientSession &session = Session();
    Edit1->setText(QString::number(session.IdleLockMinutes));
    // The connection is registered even when opening fails, so a later show neither repeats the
    // attempt nor the message; the queries then fail and the lists get no areas.
    if (!QSqlDatabase::contains(m_connection)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
        db.setDatabaseName(LocalFiles::shippedFilePath(u"city.db"_s));
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open())
            InfoBox(u"无法打开地址数据文件 %1！"_s.arg(db.databaseName()));
    }
    // Selecting the province emits currentIndexChanged. Without the flag ProvinceChanged would
    // refill the cities and move the focus while the dialog is still being set up.
    m_filling = true;
    fill(ComboBox1, 1, 0);
    // findData gives -1 for an id that is not in the list; max turns that into entry 0, which the
    // rest of the dialog reads as no area.
    ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findData(session.WorkProvinceId)));
    fill(ComboBox2, 2, session.WorkProvinceId);
    ComboBox2->setCurrentIndex(std::max(0, ComboBox2->findData(session.WorkCityId)));
    m_filling = false;
}

void TForm_XT_MyConfig::fill(QComboBox *list, int level, int upid)
{
    QList<Choice> areas;
    // The guard hands the gathered areas to the list on every way out, so an early return or a
    // failed query also clears the entries of the previous province.
    const auto fillList = qScopeGuard([&] { fillChoices(list, areas); });
    if (level != 1 && upid <= 0)
        return;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(level == 1 ? u"select name,id from District where level=1 order by name"_s
                             : u"select name,id from District where level=2 and upid=? order by name"_s);
    if (level != 1)
        query.addBindValue(upid);
    if (!query.exec())
        return;
    while (query.next())
        areas.append({ query.value(0).toString(), query.value(1).toInt() });
}

void TForm_XT_MyConfig::ProvinceChanged()
{
    if (m_filling)
        return;
    const int province = ComboBox1->currentIndex() > 0 ? ComboBox1->currentData().toInt() : 0;
    fill(ComboBox2, 2, province);
    if (province == 0) {
        ComboBox2->setCurrentIndex(0);
        return;
    }
    // A new province starts with no city selected, and the focus moves on so that one can be
    // picked.
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setFocus();
}

bool TForm_XT_MyConfig::CheckMinutes()
{
    if (Edit1->hasAcceptableInput())
        return true;
    InfoBox(u"离开锁定时间应为0到%1之间的整数（分钟），0为不锁定！"_s.arg(longestIdleLock));
    Edit1->setFocus();
    Edit1->selectAll();
    return false;
}

bool TForm_XT_MyConfig::SaveClick()
{
    if (!CheckMinutes())
        return false;
    ClientSession &session = Session();
    const int minutes = Edit1->text().trimmed().toInt();
    // No city chosen (after a change of province) counts as none.
    const int province = ComboBox1->currentIndex() > 0 ? ComboBox1->currentData().toInt() : 0;
    const int city = ComboBox2->currentIndex() > 0 ? ComboBox2->currentData().toInt() : 0;
    const QString staff = u"staffid="_s + QString::number(session.CurrentStaffId);
    // All inserted values are integers, so no quoting is needed. For example, 15 minutes, province
    // 3 and no city give "idlemin=15,workproid=3,workcityid=0".
    const RowUpdateRequest request { u"aa_staff"_s,
        { u"idlemin=%1,workproid=%2,workcityid=%3"_s.arg(minutes).arg(province).arg(city), staff, u"staffid=0"_s,
            staff } };
    // An empty message means success. A server message and an exception share one failure path,
    // which leaves the dialog open and the session as it was.
    QString message;
    try {
        message = session.ServerProxy->AA_Update1(request).message;
    } catch (const std::exception &) {
        message = u"保存失败！"_s;
    }
    if (!message.isEmpty()) {
        InfoBox(message);
        return false;
    }
    session.IdleLockMinutes = minutes;
    session.WorkProvinceId = province;
    session.WorkCityId = city;
    accept();
    return true;
}

bool TForm_XT_MyConfig::eventFilter(QObject *watched, QEvent *event)
{
    // Enter goes from minutes to province to city and then saves. Returning true consumes the key,
    // so neither the field nor the dialog handles it a second time.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1)
                ComboBox1->setFocus();
            else if (watched == ComboBox1)
                ComboBox2->setFocus();
            else if (watched == ComboBox2)
                SaveClick();
            else
                return QDialog::eventFilter(watched, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
