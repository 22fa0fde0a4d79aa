/*
 * Fills the shared ClientSession from the account set's key/value rows and the server's company
 * data, and turns the session's restriction flags into status text. LoadAccountSettings works in a
 * fixed order: settings, promotion refresh, company data, caption. The first step supplies the
 * date that decides the second and the name used by the last, while a failed server call in one
 * step does not stop the next. The registry entries let the windows and both settings functions be
 * reached by name.
 */
#include "shell/Xt_accountsettings.h"

#include "PageSize.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "shell/FormRegistry.h"
#include "shell/ShellWindow.h"
#include "shell/Xt_authority.h"
#include "shell/Xt_config.h"
#include "shell/Xt_myconfig.h"

#include <QDate>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {
// Text that is not a whole number converts to 0, so an empty value or "true" counts as off, while
// "1" and " 2 " count as on.
bool flag(const QString &value)
{
    return value.trimmed().toInt() != 0;
}
}

void LoadAccountSettings(QWidget *mainWindow)
{
    ClientSession &session = Session();
    QString softName;
    // The last day the promotion visits were made up to; none counts as yesterday.
    QDate promotionsMade = QDate::currentDate().addDays(-1);
    // If a key occurs in several rows, the row read last wins, because each match overwrites the
    // one before.
    if (const std::optional<DataSet> found
        = QueryTable(0, u"xt_accountset a"_s, u"cfgkey,cfgvalues"_s, u"accountsetid desc"_s, 1, QString())) {
        const DataSet &rows = *found;
        // The reset waits until the rows have arrived, so a failed query leaves the page size in
        // use unchanged.
        session.PageSize = PageSize::standard; // as the server pages without the setting
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QString key = rows.value(row, u"cfgkey"_s).toString();
            const QString value = rows.value(row, u"cfgvalues"_s).toString();
            // Keys are compared exactly, including case, and a key without a branch here is
            // ignored.
            if (key == u"pagesize")
                session.PageSize = PageSize::fromSetting(value);
            else if (key == u"printpreview")
                session.PrintPreview = flag(value);
            else if (key == u"defaultprint")
                session.DefaultPrint = flag(value);
            else if (key == u"saleshop")
                session.SaleShop = flag(value);
            else if (key == u"installrefersale")
                session.InstallReferSale = flag(value);
            else if (key == u"i_timelimite")
                session.InstallTimeLimit = value.trimmed().toDouble();
            else if (key == u"r_timelimite")
                session.RepairTimeLimit = value.trimmed().toDouble();
            else if (key == u"i_defaultbilltype")
                session.InstallDefaultBillType = value.trimmed().toInt();
            else if (key == u"r_defaultbilltype")
                session.RepairDefaultBillType = value.trimmed().toInt();
            else if (key == u"hidezerostock")
                session.HideZeroStock = flag(value);
            else if (key == u"showbarcode")
                session.ShowBarcode = flag(value);
            else if (key == u"defaultchargedate")
                session.DefaultChargeDate = flag(value);
            else if (key == u"defaultsalesman")
                session.DefaultSalesman = flag(value);
            else if (key == u"i_goodstypelimite")
                session.InstallGoodsTypeLimit = flag(value);
            else if (key == u"auto_p")
                session.SettingAutoP = value.trimmed().toInt();
            else if (key == u"auto_i")
                session.SettingAutoI = value.trimmed().toInt();
            else if (key == u"softname")
                softName = value;
            else if (key == u"run_pt_date")
                promotionsMade = QDate::fromString(value.trimmed().left(10), Qt::ISODate);
        }
    }
    // With yesterday stored the refresh runs, with today stored it is skipped. An unreadable date
    // gives an invalid QDate, which sorts before valid dates, so the refresh runs then too.
    if (session.ServerProxy && promotionsMade < QDate::currentDate()) {
        // The visits due since then are made now; whatever goes wrong, the operator works on.
        try {
            // This call has its own try block so that its failure cannot skip the company data
            // below.
            session.ServerProxy->XT_Refresh(3, session.CurrentStaffId);
        } catch (const std::exception &) {
        }
    }
    try {
        if (session.ServerProxy) {
            // A reply too short to read (RequestError) changes nothing.
            const CompanyReply company = session.ServerProxy->XT_GetUserInfo();
            // The fields are assigned after the whole reply has been read, so an exception cannot
            // leave old and new company data mixed.
            session.CompanyName = company.name;
            session.CompanyPhone = company.phone;
            session.CompanyFax = company.fax;
            session.CompanyAddress = company.address;
            session.CompanyZip = company.zip;
        }
    } catch (const std::exception &) {
        // The company fields keep their values.
    }
    // Without a window just the session is updated. A name made of blanks falls back to the
    // default caption; any other name is shown untrimmed.
    if (mainWindow)
        mainWindow->setWindowTitle(softName.trimmed().isEmpty() ? u"Veltra客户端"_s : softName);
}

// Each call replaces the whole panel text, so an operator without restrictions gets an empty panel
// rather than the previous text. Stores and prices restricted together give "仓库受限，价格受限".
void ShowRestrictionStatus(QWidget *mainWindow)
{
    ShellWindow *shell = ShellWindow::of(mainWindow);
    if (!shell)
        return;
    const ClientSession &session = Session();
    QStringList notes;
    if (session.RestrictStores)
        notes << u"仓库受限"_s;
    if (session.RestrictPrices)
        notes << u"价格受限"_s;
    if (session.RestrictDepartments)
        notes << u"部门受限"_s;
    if (session.RestrictBrands)
        notes << u"品牌受限"_s;
    shell->statusPanel(1)->setText(notes.join(u"，"_s));
}

// The has-checks make repeated calls harmless: a name that is already registered keeps its
// existing entry.
void registerAdministrationForms()
{
    if (!FormRegistry::hasForm(u"TForm_XT_Config"_s))
        FormRegistry::addForm(u"TForm_XT_Config"_s, [](QWidget *owner) { return new TForm_XT_Config(owner); });
    if (!FormRegistry::hasForm(u"TForm_XT_Authority"_s))
        FormRegistry::addForm(u"TForm_XT_Authority"_s, [](QWidget *owner) { return new TForm_XT_Authority(owner); });
    if (!FormRegistry::hasForm(u"TForm_XT_MyConfig"_s))
        FormRegistry::addForm(u"TForm_XT_MyConfig"_s, [](QWidget *owner) { return new TForm_XT_MyConfig(owner); });
    if (!FormRegistry::hasCommand(u"LoadAccountSettings"_s))
        FormRegistry::addCommand(u"LoadAccountSettings"_s, &LoadAccountSettings);
    if (!FormRegistry::hasCommand(u"ShowRestrictionStatus"_s))
        FormRegistry::addCommand(u"ShowRestrictionStatus"_s, &ShowRestrictionStatus);
}
