/*
 * Logs an operator in to an account set and fills the shared client session from the reply. Mode
 * must be set before the first show, because that show fills the boxes and decides which of them
 * are locked. The server session is bound to an account set before its operators are listed, and
 * OKClick binds it again when the connection had to be renewed. Session data about the operator is
 * written only after the login was accepted; then come the restriction flags, the remembered login
 * and LoginSucceeded.
 */
#include "core/Xt_userlogin.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/ClientSession.h"
#include "core/ColumnLayout.h"
#include "core/LocalFiles.h"
#include "core/ProgramEnd.h"
#include "core/Sharedm1.h"
#include "core/Xt_userchangepwd.h"
#include "kit/ComboChoices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
// The login reply's warning for a staff member who still has the password his account set was made with.
const QString initialPasswordWarning = u"您的登陆密码还是系统初始密码，为了安全，请马上修改登陆密码！"_s;

// The rows of one query of page mode 0; false when the call or the query failed.
bool queryRows(const QString &table, const QString &fields, const QString &order, const QString &where, DataSet *rows)
{
    // Callers get the rows through the pointer and must test separately for an empty result, since
    // a query that finds no row still succeeds.
    try {
        *rows = Session().ServerProxy->AA_GetDataSet({ 0, table, fields, order, 1, where });
        // The columns decide, not the rows: a reply without fields counts as a failed query, one
        // with fields and no rows as a good answer.
        return !rows->fields().isEmpty();
    } catch (const MessageError &) {
        return false;
    }
}
}

TForm_XT_UserLogin::TForm_XT_UserLogin(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_XT_UserLogin"_s);
    setWindowTitle(u"系统登陆"_s);
    setWindowFlags(noBorderIconsFlags);
    // Closing must not delete the object, since its lifetime belongs to the creator.
    setAttribute(Qt::WA_DeleteOnClose, false);

    BoxAccount = named(new QComboBox(this), u"BoxAccount"_s);
    BoxOp = named(new QComboBox(this), u"BoxOp"_s);
    MaskEdit1 = named(new QLineEdit(this), u"MaskEdit1"_s);
    MaskEdit1->setEchoMode(QLineEdit::Password);
    CheckBox1 = named(new QCheckBox(this), u"CheckBox1"_s);
    LabelRemember = named(new QLabel(u"<<记住"_s, this), u"LabelRemember"_s);
    LabelRemember->setToolTip(u"记住登陆密码"_s);
    // A label has no click signal; eventFilter turns a mouse release on it into a toggle of the
    // tick box.
    LabelRemember->installEventFilter(this);
    BtnDefault = plainButton(u"  <<默认"_s, this, u"BtnDefault"_s);
    BtnDefault->setToolTip(u"设置为默认帐套"_s);
    BtnRefresh = plainButton(u"  <<刷新"_s, this, u"BtnRefresh"_s);
    BtnRefresh->setToolTip(u"刷新操作员"_s);
    BtnOK = defaultButton(u"确定(&O)"_s, this, u"BtnOK"_s);
    BtnCancel = plainButton(u"取消(&C)"_s, this, u"BtnCancel"_s);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(u"帐   套："_s, this), 0, 0);
    grid->addWidget(BoxAccount, 0, 1);
    grid->addWidget(BtnDefault, 0, 2);
    grid->addWidget(new QLabel(u"操作员："_s, this), 1, 0);
    grid->addWidget(BoxOp, 1, 1);
    grid->addWidget(BtnRefresh, 1, 2);
    grid->addWidget(new QLabel(u"密   码："_s, this), 2, 0);
    grid->addWidget(MaskEdit1, 2, 1);
    auto *remember = new QHBoxLayout;
    remember->addWidget(CheckBox1);
    remember->addWidget(LabelRemember);
    grid->addLayout(remember, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, 3, 0, 1, 3);

    moveFocusOnEnter(BoxAccount, BoxOp);
    moveFocusOnEnter(BoxOp, MaskEdit1);
    connect(BtnOK, &QPushButton::clicked, this, &TForm_XT_UserLogin::OKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TForm_XT_UserLogin::CancelClick);
    // With no set chosen 0 is stored, which prepare reads back as having no default.
    connect(BtnDefault, &QPushButton::clicked, this, [this] {
        LocalFiles::writeOther(u"dbid"_s, BoxAccount->currentText().isEmpty() ? 0 : selectedId(BoxAccount));
    });
    // The refresh button puts the operator back only after a successful load, a change of the
    // account set in either case. The activated signal comes only from the user's choice, so the
    // index set in prepare does not start a second load.
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { reloadOperators(true); });
    connect(BoxAccount, &QComboBox::activated, this, [this] { reloadOperators(false); });
}

// The id kept with the chosen entry, or 0 when nothing is chosen. The placeholder of an empty
// account list also carries 0.
int TForm_XT_UserLogin::selectedId(const QComboBox *box) const
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

void TForm_XT_UserLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The boxes are filled at the first show and not in the constructor, because Mode is still 1
    // while the constructor runs. The flag keeps a later show from loading everything again and
    // losing what was typed.
    if (!m_prepared) {
        m_prepared = true;
        prepare();
    }
}

void TForm_XT_UserLogin::prepare()
{
    ClientSession &session = Session();
    // After the idle lock only the password can be entered: each box holds the session's own value
    // and is disabled. The early return also skips the account-set login, so the server session is
    // left as it is.
    if (Mode == 3) {
        setWindowTitle(u"离开锁定"_s);
        BoxAccount->clear();
        BoxAccount->addItem(session.AccountSetName, session.AccountSetId);
        BoxAccount->setEnabled(false);
        BtnDefault->setEnabled(false);
        BoxOp->clear();
        BoxOp->addItem(session.OperatorName, session.CurrentStaffId);
        BoxOp->setEnabled(false);
        BtnRefresh->setEnabled(false);
        CheckBox1->hide();
        LabelRemember->hide();
        MaskEdit1->setFocus();
        return;
    }
    // An operator change stays within the current account set, so the set cannot be chosen here.
    if (Mode == 2) {
        BoxAccount->setEnabled(false);
        BtnDefault->setEnabled(false);
    }
    BoxAccount->clear();
    try {
        const DataSet sets = session.ServerProxy->XT_GetAccout();
        for (int row = 0; row < sets.rowCount(); ++row)
            BoxAccount->addItem(sets.value(row, u"accountname"_s).toString(), sets.value(row, u"sysinfoid"_s).toInt());
    } catch (const MessageError &) {
        // The box stays empty: choosing its one empty entry fails at the account-set login.
    }
    // Guarantees an entry at index 0, to which selectAccount falls back. Its empty text is what
    // OKClick refuses.
    if (BoxAccount->count() == 0)
        BoxAccount->addItem(QString(), 0);

    const int defaultSet = LocalFiles::readOther(u"dbid"_s);
    const int rememberedOperator = LocalFiles::readOther(u"myid"_s);
    // A stored value below 1 means that there is no default: dbid 0 or -1 selects the first entry,
    // dbid 3 the entry whose id is 3.
    selectAccount(Mode == 2 ? session.SessionAccountSetId : defaultSet < 1 ? 0 : defaultSet);

    // Must follow selectAccount, since the account set to bind is read from the box. On failure
    // the focus stays where the load put it, on the account box.
    if (LoadLoginOperators()) {
        if (rememberedOperator < 1 && BoxOp->count() == 2) {
            // The only operator (after the empty entry) needs no choosing: the password is what is left.
            BoxOp->setCurrentIndex(1);
            MaskEdit1->setFocus();
        } else if (rememberedOperator < 1) {
            BoxOp->setFocus();
        } else {
            // An operator who is no longer listed gives -1 here, which leaves the box without a
            // choice, and OKClick then asks for one.
            BoxOp->setCurrentIndex(BoxOp->findData(rememberedOperator));
            MaskEdit1->setText(session.RememberedPassword);
            CheckBox1->setChecked(true);
            BtnOK->setFocus();
        }
    }
}

// An id that is not in the list falls back to the first entry, as does one below 1.
void TForm_XT_UserLogin::selectAccount(int accountId)
{
    const int index = accountId < 1 ? 0 : BoxAccount->findData(accountId);
    BoxAccount->setCurrentIndex(index < 0 ? 0 : index);
}

// The result tells whether the account set is bound, not whether its operators could be read.
// SessionAccountSetId changes only after the binding succeeded, so it names the set that the
// server session really serves.
bool TForm_XT_UserLogin::LoadLoginOperators()
{
    ClientSession &session = Session();
    const int accountId = selectedId(BoxAccount);
    QString message;
    // An operator change stays in the set the server session serves: pointing the session at it again would
    // log out the operator whom the change must name as the one leaving.
    const bool bound = Mode == 2 && accountId == session.SessionAccountSetId;
    try {
        // With Mode 2 and set 3 both chosen and already served, no call is made and the message
        // stays empty, which counts as success.
        if (!bound) {
            message = session.ServerProxy->XT_LoginAccout(accountId).message;
        }
    } catch (const MessageError &) {
        message = u"加载帐套失败！"_s;
    }
    if (!message.isEmpty()) {
        MessageBoxes::information(this, message);
        BoxAccount->setFocus();
        return false;
    }
    session.SessionAccountSetId = accountId;
    DataSet operators;
    if (queryRows(u"aa_staff"_s, u"staffid,name"_s, u"tablecode asc"_s, u"loginflag=1 and useflag=0"_s, &operators)) {
        fillChoices(BoxOp, operators, u"name"_s, u"staffid"_s);
    }
    return true;
}

void TForm_XT_UserLogin::reloadOperators(bool reselectOnlyWhenLoaded)
{
    // Taken before the load refills the box. The id is kept instead of the position, so the same
    // operator is found again even if the order of the list has changed.
    const int remembered = BoxOp->currentText().isEmpty() ? -1 : selectedId(BoxOp);
    const bool loaded = LoadLoginOperators();
    if (loaded || !reselectOnlyWhenLoaded)
        BoxOp->setCurrentIndex(BoxOp->findData(remembered));
}

void TForm_XT_UserLogin::focusAfterRefusal()
{
    // The operator retypes the password, not after the refused one nor into the operator box.
    MaskEdit1->clear();
    MaskEdit1->setFocus();
}

// Checks the choices, makes sure of the connection, logs in and then copies the reply into the
// session. Each refusal returns before that copy, so a failed operator change leaves the previous
// operator's name, rights and id in place.
void TForm_XT_UserLogin::OKClick()
{
    ClientSession &session = Session();
    if (BoxAccount->currentText().isEmpty()) {
        MessageBoxes::information(this, u"请先选择帐套！"_s);
        BoxAccount->setFocus();
        return;
    }
    if (BoxOp->currentText().isEmpty()) {
        MessageBoxes::information(this, u"操作员不能为空，请重新选择！"_s);
        BoxOp->setFocus();
        return;
    }
    const int accountId = selectedId(BoxAccount);
    try {
        // The echo only tests the connection, so that a lost one leads to a reconnect instead of
        // being reported as a failed login.
        session.ServerProxy->EchoString(QString());
    } catch (const MessageError &) {
        if (!ConnectServer(this))
            return;
        // A new server session serves no account set yet: bind the chosen one before the login.
        QString message;
        try {
            message = session.ServerProxy->XT_LoginAccout(accountId).message;
        } catch (const MessageError &) {
            message = u"加载帐套失败！"_s;
        }
        if (!message.isEmpty()) {
            MessageBoxes::information(this, message);
            BoxAccount->setFocus();
            return;
        }
        session.SessionAccountSetId = accountId;
    }

    const int staffId = selectedId(BoxOp);
    const QString password = MaskEdit1->text();
    // An account-set change logs in just as a start-up does: Mode 4 is sent as action 1, while 1,
    // 2 and 3 are sent unchanged.
    const int action = Mode == 4 ? 1 : Mode;
    // In a change from operator 5 to operator 8 the request carries 5 and 8; the other modes send
    // the same id twice. This relies on CurrentStaffId still naming the old operator, so it may be
    // overwritten only after the login.
    const int previous = Mode == 2 ? session.CurrentStaffId : staffId;
    LoginReply reply;
    try {
        // A short reply or one whose status is no number is a failed login (RequestError).
        reply = session.ServerProxy->XT_LoginUser({ action, previous, staffId, password });
    } catch (const MessageError &) {
        MessageBoxes::information(this, u"登录错误！"_s);
        focusAfterRefusal();
        return;
    }
    const int status = reply.status;
    const QString &message = reply.message;
    if (reply.refused()) {
        MessageBoxes::information(this, message);
        focusAfterRefusal();
        return;
    }
    // Status 1 at this point is an accepted login with a warning: the text is shown and the login
    // goes on.
    if (status == 1)
        MessageBoxes::information(this, message);

    session.RightsGroupName = reply.rightsGroup;
    session.RightsCodes = reply.rightsCodes;
    session.OperatorDepartmentId = reply.departmentId;
    session.OperatorDepartmentName = reply.departmentName;
    session.OperatorLowestDiscount = reply.lowestDiscount;
    session.OperatorShopId = reply.shopId;
    session.OperatorShopName = reply.shopName;
    session.OperatorPaymentMethodId = reply.paymentMethodId;
    session.OperatorPaymentMethodName = reply.paymentMethodName;
    session.OperatorInvoiceTypeId = reply.invoiceTypeId;
    session.OperatorInvoiceTypeName = reply.invoiceTypeName;
    session.IdleLockMinutes = reply.idleLockMinutes;
    session.WorkProvinceId = reply.workProvinceId;
    session.WorkCityId = reply.workCityId;

    session.AccountSetName = BoxAccount->currentText();
    session.AccountSetId = accountId;
    session.OperatorName = BoxOp->currentText();
    session.CurrentStaffId = staffId;
    session.LoginPassword = password;
    // Needs the new CurrentStaffId, since the restriction rows are looked up by it.
    readRestrictions();

    // The re-login hides the tick box and leaves it unticked, so without this test every unlock
    // would erase the remembered operator and password.
    if (Mode != 3) {
        const bool remember = CheckBox1->isChecked();
        // 0 stands for nobody remembered, which prepare recognises as a value below 1. Without the
        // tick the password is cleared both in the file and in the session.
        LocalFiles::writeOther(u"myid"_s, remember ? staffId : 0);
        LocalFiles::writeRememberedPassword(remember ? password : QString());
        session.RememberedPassword = remember ? password : QString();
    }
    session.LoginSucceeded = true;
    ColumnLayouts::keepListLayoutsOnServer();

    // Other warnings can come with status 1, so the exact text is compared, and a different
    // wording would open nothing. The password dialog reads the operator's name and id from the
    // session and therefore has to come after the session was filled.
    if (status == 1 && message == initialPasswordWarning) {
        TForm_XT_UserChangePWD change(parentWidget());
        change.exec();
    }
    // Must be set before the dialog ends, because closeEvent turns away a close while it is false.
    m_closing = true;
    accept();
}

void TForm_XT_UserLogin::readRestrictions()
{
    ClientSession &session = Session();
    // Cleared first, so that nothing is left over from the previous operator and an administrator,
    // who returns early, has no restriction.
    session.RestrictDepartments = false;
    session.RestrictStores = false;
    session.RestrictPrices = false;
    session.RestrictBrands = false;
    if (session.isAdministrator())
        return;
    // Pairs each table with its key column and the session flag it controls. One row of the staff
    // member is enough: a row in aa_staffbrand sets RestrictBrands, however many brands are listed
    // there.
    const struct
    {
        QString table;
        QString key;
        bool *flag;
    } probes[] = {
        { u"aa_staffstore"_s, u"staffstoreid"_s, &session.RestrictStores },
        { u"aa_staffprice"_s, u"staffpriceid"_s, &session.RestrictPrices },
        { u"aa_staffdepartment"_s, u"staffdepartmentid"_s, &session.RestrictDepartments },
        { u"aa_staffbrand"_s, u"staffbrandid"_s, &session.RestrictBrands },
    };
    for (const auto &probe : probes) {
        // Only the existence of a row matters, so a single key is asked for.
        DataSet rows;
        *probe.flag = queryRows(probe.table, u"top 1 "_s + probe.key, probe.key + u" desc"_s,
                          u"staffid="_s + QString::number(session.CurrentStaffId), &rows)
            && !rows.isEmpty();
    }
}

// In modes 3 and 4 cancelling ends the whole program, after a question; in modes 1 and 2 it only
// tells the creator, through LoginSucceeded, that nobody was logged in.
void TForm_XT_UserLogin::CancelClick()
{
    ClientSession &session = Session();
    if (Mode == 3 || Mode == 4) {
        if (!MessageBoxes::question(this, u"是否确定退出？"_s))
            return;
        // The request has to go out before the connection is closed. Its failure is ignored, since
        // the program ends either way.
        if (Mode == 3) {
            try {
                const int staff = session.CurrentStaffId;
                session.ServerProxy->XT_LoginUser({ -1, staff, staff, QString() });
            } catch (const MessageError &) {
            }
            TShareDM1::instance().closeConnection();
        }
        m_closing = true;
        QDialog::reject();
        ProgramEnd::request();
        return;
    }
    session.LoginSucceeded = false;
    m_closing = true;
    QDialog::reject();
}

void TForm_XT_UserLogin::closeEvent(QCloseEvent *event)
{
    // The system close command does nothing: the dialog ends through its buttons.
    if (!m_closing)
        event->ignore();
}

void TForm_XT_UserLogin::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with a reject, which would bypass CancelClick with its question
    // and its LoginSucceeded.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TForm_XT_UserLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LabelRemember && event->type() == QEvent::MouseButtonRelease)
        CheckBox1->toggle();
    return QDialog::eventFilter(watched, event);
}
