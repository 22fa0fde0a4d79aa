/*
 * Shows a single bulletin read-only, looked up by the id in CallboardId. The id must be set before
 * the dialog is shown, because showEvent() starts the read. Showing a bulletin also reports the
 * view to the server.
 */
#include "office/Oa_callboard_edit2.h"

#include "office/Oa_callboard_edit1.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "templates/ListLook.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TForm_OA_Callboard_Edit2::TForm_OA_Callboard_Edit2(QWidget *owner)
    : QDialog(owner),
      Panel1(named(new QLabel(this), u"Panel1"_s)),
      SpBtClose(toolButton(u"退出"_s, this, u"SpBtClose"_s)),
      Memo1(named(new QPlainTextEdit(this), u"Memo1"_s))
{
    setObjectName(u"Form_OA_Callboard_Edit2"_s);
    setWindowTitle(u"公告信息"_s);
    setMinimumSize(835, 500);
    QFont bold = Panel1->font();
    bold.setBold(true);
    Panel1->setFont(bold);
    Panel1->setAccessibleName(u"公告标题"_s);
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(u"公告内容"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controlRow({ Panel1, SpBtClose }, SpBtClose));
    layout->addWidget(Memo1);
    resize(835, 500);
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::reject);
}

void TForm_OA_Callboard_Edit2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring the window sends a spontaneous event; stopping here keeps it from reading again
    // and counting another view.
    if (event->spontaneous())
        return;
    // The id comes from a link of the navigation page: only a whole number names a bulletin.
    bool number = false;
    // Empty text or text such as 12a fails the conversion, and then nothing is read or counted.
    const int id = CallboardId.toInt(&number);
    if (number)
        showBulletin(id);
}

void TForm_OA_Callboard_Edit2::showBulletin(int id)
{
    const QString where = u"callboardid=%1"_s.arg(id);
    // A failed read and an id without a row end alike: title and content stay as they were.
    if (const std::optional<DataSet> rows
        = queryRows({ 0, u"v_oa_callboard"_s, u"*"_s, u"callboardid desc"_s, 1, where });
        rows && rows->rowCount() > 0) {
        // The heading reads title(author 发布于 time), with the time cut to minutes.
        Panel1->setText(rows->value(0, u"title"_s).toString() + u"("_s + rows->value(0, u"by_op"_s).toString()
            + u" 发布于 "_s + bulletinMoment(rows->value(0, u"opdate"_s)).toString(u"yyyy-MM-dd hh:mm"_s) + u")"_s);
        Memo1->setPlainText(rows->value(0, u"content"_s).toString());
    }
    // The view is counted whatever the read gave; its reply says nothing the viewer shows.
    try {
        // A failure while counting is swallowed so that it cannot disturb the bulletin already on
        // screen.
        Session().ServerProxy->OA_CallboardViewed(id);
    } catch (const std::exception &) {
    }
}
