/*
 * Reads tips from a local SQLite file and shows them one by one in a small non-modal window. Each
 * show event reloads the rows into m_items, resets m_current to 0 and has showCurrent render that
 * item as HTML; the next button only advances m_current and renders again. The start-up flag is
 * kept in the INI file and reached through static methods, so it can be read without creating a
 * window. Clicks on links in the text go through openLink rather than being followed by the text
 * view.
 */
#include "shell/Xt_knows.h"

#include "core/ClientSession.h"
#include "core/LocalFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QUuid>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString flagKey = u"Cfg/KnowsFlag"_s;

// The item's text as HTML, web addresses made links.
QString withLinks(const QString &text)
{
    static const QRegularExpression address(
        uR"((https?://|www\.)[^\s<>"]+)"_s, QRegularExpression::CaseInsensitiveOption);
    // Text between matches and the matches themselves are escaped separately, because escaping the
    // whole text first would change the characters the pattern looks for.
    QString html;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        html += text.mid(from, match.capturedStart() - from).toHtmlEscaped();
        const QString shown = match.captured();
        const QString target = shown.startsWith(u"www."_s, Qt::CaseInsensitive) ? u"http://"_s + shown : shown;
        html += u"<a href=\""_s + target.toHtmlEscaped() + u"\">"_s + shown.toHtmlEscaped() + u"</a>"_s;
        from = match.capturedEnd();
    }
    html += text.mid(from).toHtmlEscaped();
    // The two-character line end is replaced first; the other way round it would leave a stray
    // carriage return before each break.
    return html.replace(u"\r\n"_s, u"<br>"_s).replace(u'\n', u"<br>"_s);
}
}

TForm_XT_Knows::TForm_XT_Knows(QWidget *parent)
    : QDialog(parent),
      RichEdit1(new QTextBrowser(this)),
      CheckBox1(new QCheckBox(u"总是在启动时显示本页"_s, this)),
      BitBtn2(new QPushButton(u"下一条(&N)"_s, this)),
      BitBtn1(new QPushButton(u"关闭(&C)"_s, this))
{
    setObjectName(u"Form_XT_Knows"_s);
    setWindowTitle(u"每日一贴"_s);
    // Closing destroys the window, so a pointer returned by open is good only until then, and the
    // next open starts with a fresh object.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    setFixedSize(364, 215);
    RichEdit1->setObjectName(u"RichEdit1"_s);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    // With both options off a click only emits anchorClicked; otherwise the browser would also try
    // to load the target itself.
    RichEdit1->setOpenLinks(false);
    RichEdit1->setOpenExternalLinks(false);
    QPalette palette = RichEdit1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    RichEdit1->setPalette(palette);
    connect(RichEdit1, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { openLink(url); });
    CheckBox1->setObjectName(u"CheckBox1"_s);
    // clicked reports user action only, so the setChecked call in showEvent does not write the
    // flag back to the INI file.
    connect(CheckBox1, &QCheckBox::clicked, this, [](bool ticked) { setShowAtStart(ticked); });
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_XT_Knows::BitBtn2Click);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RichEdit1, 1);
    layout->addLayout(buttons);
}

QString TForm_XT_Knows::databasePath()
{
    return QDir(Session().ExeDir).filePath(u"knows.db"_s);
}

bool TForm_XT_Knows::showAtStart()
{
    const QSettings ini(LocalFiles::configIniPath(), QSettings::IniFormat);
    return ini.value(flagKey, 1).toInt() != 0;
}

void TForm_XT_Knows::setShowAtStart(bool show)
{
    QSettings ini(LocalFiles::configIniPath(), QSettings::IniFormat);
    ini.setValue(flagKey, show ? 1 : 0);
    ini.sync();
}

TForm_XT_Knows *TForm_XT_Knows::open(QWidget *owner)
{
    // An existing window is returned as it is, at its current item; owner is used only when a new
    // one has to be made.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *open = qobject_cast<TForm_XT_Knows *>(widget))
            return open;
    }
    auto *knows = new TForm_XT_Knows(owner);
    knows->show();
    return knows;
}

bool TForm_XT_Knows::openLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return false;
    return QDesktopServices::openUrl(url);
}

void TForm_XT_Knows::loadItems()
{
    m_items.clear();
    m_current = 0;
    if (!QFile::exists(databasePath()))
        return;
    // A unique connection name keeps addDatabase from replacing a connection already registered
    // under the same name.
    const QString name = u"knows-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The inner block ends the life of db and query before removeDatabase, which must not run
        // while either still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(databasePath());
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        // A failed open or query leaves the list empty without a message.
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(u"select * from knows order by recid desc"_s)) {
                while (query.next())
                    m_items.append(query.value(u"content"_s).toString());
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
}

void TForm_XT_Knows::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    loadItems();
    CheckBox1->setChecked(showAtStart());
    showCurrent();
    BitBtn2->setFocus();
}

void TForm_XT_Knows::showCurrent()
{
    // value returns an empty string for an index outside the list, so with no items only the
    // heading and the rule appear.
    const QString content = m_items.value(m_current);
    QString html = u"<div style=\"font-size:14pt; font-weight:bold; color:gray;\">&nbsp;&nbsp;您知道吗？</div>"_s;
    html += u"<div style=\"font-size:9pt;\">"_s + QString(85, u'-') + u"</div>"_s;
    html += u"<div style=\"font-size:9pt; color:green;\">"_s + withLinks(content) + u"</div>"_s;
    RichEdit1->setHtml(html);
    QTextCursor cursor = RichEdit1->textCursor();
    cursor.movePosition(QTextCursor::Start);
    RichEdit1->setTextCursor(cursor);
}

void TForm_XT_Knows::BitBtn2Click()
{
    // Wraps from the last item to the first: with 3 items, index 2 gives (2 + 1) % 3 = 0. The
    // check also prevents a modulo by zero.
    if (!m_items.isEmpty())
        m_current = (m_current + 1) % int(m_items.size());
    showCurrent();
}
