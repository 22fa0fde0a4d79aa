#pragma once

#include "PageSize.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;
class TServerMethods1Client;

// The client's one process-wide state: where the server is, who is logged in to which account set,
// what he may do and the account-set settings. Requests and replies are no part of it: every caller holds its
// own as local values or typed results (ClientRequests.h, WireRequests.h). Plain values, used on the
// user-interface thread only; the writers are the forms that own them.
struct ClientSession
{
    // Local machine and server connection.
    QString ExeDir; // the client's folder of local files (local.db, config.db, config.ini, ...)
    QString ServerHost = QStringLiteral("127.0.0.1");
    int ServerPort = 8003;
    int ServerAddressKind = 0; // 0 IP address, 1 domain name
    QString ClientPassword;
    QString RememberedPassword;
    int ClientVersion = VELTRA_BUILD_STAMP;
    int ServerServiceStarted = 0;
    int ClientPasswordAccepted = 0;
    int ServerBuild = 0;
    bool ServerConnected = false;
    // The request key of the last save whose reply was lost, or whose outcome the server could not learn: asked of
    // the server once it answers again (SaveOutcomeCheck), so that the user is told whether it was stored.
    QString UnansweredSaveKey;
    TServerMethods1Client *ServerProxy = nullptr;

    // Logged-in user and account set.
    int CurrentStaffId = 0;
    QString OperatorName;
    QString AccountSetName;
    int AccountSetId = 0;
    int SessionAccountSetId = 0;
    QString RightsGroupName;
    QString RightsCodes;
    int OperatorDepartmentId = 0;
    QString OperatorDepartmentName;
    double OperatorLowestDiscount = 0;
    int OperatorShopId = 0;
    QString OperatorShopName;
    int OperatorPaymentMethodId = 0;
    QString OperatorPaymentMethodName;
    int OperatorInvoiceTypeId = 0;
    QString OperatorInvoiceTypeName;
    int IdleLockMinutes = 0;
    int WorkProvinceId = 0;
    int WorkCityId = 0;
    bool RestrictDepartments = false;
    bool RestrictStores = false;
    bool RestrictPrices = false;
    bool RestrictBrands = false;
    bool LoginSucceeded = false;
    // The password of the last successful login, in memory only: a reconnected server session must
    // log the operator in again before it serves him.
    QString LoginPassword;

    // Account-set settings and company data (loaded after every login by the main window).
    int PageSize = PageSize::standard;
    int InstallDefaultBillType = 0;
    int RepairDefaultBillType = 0;
    double InstallTimeLimit = 0;
    double RepairTimeLimit = 0;
    int SettingAutoP = 0;
    int SettingAutoI = 0;
    bool DefaultPrint = false;
    bool ShowBarcode = false;
    bool SaleShop = false;
    bool PrintPreview = false;
    bool InstallReferSale = false;
    bool HideZeroStock = false;
    bool DefaultChargeDate = false;
    bool DefaultSalesman = false;
    bool InstallGoodsTypeLimit = false;
    QString CompanyName;
    QString CompanyPhone;
    QString CompanyFax;
    QString CompanyAddress;
    QString CompanyZip;

    // Window and device state of the main window.
    bool MainShownForLogin = false;
    bool MainShownForServerConfig = false;
    int NoticePopupLeft = 0;
    int NoticePopupTop = 0;
    QPointer<QWidget> NoticePromptWindow;
    // The notice a reply answers, for the compose form: -1 a new notice, 0 the message box's current row, 1 the
    // pop-up's notice in the Reply values.
    int ComposeMode = -1;
    int ReplySenderId = 0;
    QString ReplyTitle;
    QString ReplyContent;
    QString ReplySenderName;
    QString ReplySendDate;
    QPointer<QWidget> NavigationBrowserWindow;
    bool PhoneDeviceEnabled = false;
    int PhoneDeviceType = 0;
    int PhoneLineCount = 0;
    int PhoneChannelCount = 0;
    QString RecordingRootDir;
    int CallerNumberStripDigits = 0;

    bool isAdministrator() const { return RightsGroupName.contains(QStringLiteral("系统管理员")); }
};

// The process's session.
ClientSession &Session();

// The price kinds in the order the price pickers and sales forms list them.
extern const QStringList PriceNames;
// Every price name with the goods column (or expression) that holds its price, in the order the price formulas
// offer them.
extern const QList<std::pair<QString, QString>> PriceColumns;
// The goods column (or expression) that holds a price name's price; 参考售价's for a name not listed.
QString PriceColumnOf(const QString &priceName);
