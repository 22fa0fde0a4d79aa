/*
 * Edits the record of one shared document and, for a new one, uploads its file. Showing the dialog
 * fills the boxes from the list's current row when EditMode is not 0; otherwise takeFile derives
 * name, type and size from the path the operator picks. SaveDocument checks the boxes, sends one
 * SharedDocumentChange to the server and, once that is accepted, writes the same values into the
 * list. EditMode must be set before the dialog is shown, because showEvent decides by it what to
 * load.
 */
#include "office/Oa_sharedoc_edit1.h"

#include "office/Oa_callboard_edit1.h"

#include "EnterKeyFocus.h"
#include "FileData.h"
#include "FormParts.h"
#include "WireOfficeRequests.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "core/StaffPicking.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Auto-raise draws the button flat until the pointer is over it, so it looks like a green link
// beside the boxes.
QToolButton *greenButton(const QString &text, QWidget *owner, const QString &name)
{
    QToolButton *button = toolButton(text, owner, name);
    button->setAutoRaise(true);
    button->setStyleSheet(u"color: green;"_s);
    button->setAccessibleName(text);
    return button;
}
}

// The widgets are created in the order of their declaration, which is also their order on the
// form, so Qt's default tab chain runs from top to bottom. The list is a borrowed pointer and must
// outlive the dialog.
TForm_OA_Sharedoc_Edit1::TForm_OA_Sharedoc_Edit1(ListView *documents, QWidget *owner)
    : QDialog(owner, fixedDialogFlags),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      SpeedButton1(greenButton(u"选择共享文档>>"_s, this, u"SpeedButton1"_s)),
      Edit3(named(new QLineEdit(this), u"Edit3"_s)),
      SpeedButton2(greenButton(u"选择共享对象>>"_s, this, u"SpeedButton2"_s)),
      Edit2(named(new QLineEdit(this), u"Edit2"_s)),
      Edit4(named(new QLineEdit(this), u"Edit4"_s)),
      BitBtn1(defaultButton(u"保存(&S)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"取消(&C)"_s, this, u"BitBtn2"_s)),
      ChooseFile([](QWidget *owner) { return QFileDialog::getOpenFileName(owner); }),
      m_documents(documents)
{
    setObjectName(u"Form_OA_Sharedoc_Edit1"_s);
    setWindowTitle(u"编辑共享文档"_s);
    Edit1->setAccessibleName(u"共享名称"_s);
    Edit3->setAccessibleName(u"共享文档"_s);
    Edit2->setAccessibleName(u"共享对象"_s);
    Edit4->setAccessibleName(u"备注"_s);
    BitBtn1->setAccessibleName(u"保存"_s);
    BitBtn2->setAccessibleName(u"取消"_s);
    auto *layout = new QVBoxLayout(this);
    auto *name = new QFormLayout;
    name->addRow(u"共享名称："_s, Edit1);
    layout->addLayout(name);
    layout->addWidget(SpeedButton1);
    layout->addWidget(Edit3);
    layout->addWidget(SpeedButton2);
    layout->addWidget(Edit2);
    auto *remark = new QFormLayout;
    remark->addRow(u"备注："_s, Edit4);
    layout->addLayout(remark);
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    fixAndCentre(this, 347, 257);
    // Enter walks the text boxes and ends on the save button, passing over the two pick buttons.
    moveFocusOnEnter(Edit1, Edit3);
    moveFocusOnEnter(Edit3, Edit2);
    moveFocusOnEnter(Edit2, Edit4);
    moveFocusOnEnter(Edit4, BitBtn1);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_OA_Sharedoc_Edit1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm_OA_Sharedoc_Edit1::SpeedButton2Click);
    // The dialog closes on true alone, so a refused save keeps what was typed. True also comes
    // back when nothing had changed, so an accepted dialog is no proof of a write.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (SaveDocument())
            accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm_OA_Sharedoc_Edit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising; filling
    // the boxes again would overwrite the operator's typing.
    if (event->spontaneous())
        return;
    const int row = m_documents->currentSourceRow();
    if (EditMode != 0 && row >= 0) {
        const DataSetModel *rows = m_documents->rows();
        Edit1->setText(rows->value(row, u"sharename"_s).toString());
        Edit2->setText(rows->value(row, u"shareuser"_s).toString());
        Edit4->setText(rows->value(row, u"remark"_s).toString());
        Edit3->setText(rows->value(row, u"filename"_s).toString());
        // Here Edit3 holds the stored file name and not a path, so it is locked and the pick
        // button is disabled.
        Edit3->setReadOnly(true);
        Edit3->setBackgroundRole(QPalette::Button);
        SpeedButton1->setEnabled(false);
        RecordId = rows->value(row, u"sharedocid"_s).toInt();
        // checkBoxes measures these three in both modes, so an edit loads them from the row
        // although it does not send them as changes.
        DocFileName = rows->value(row, u"filename"_s).toString();
        DocFileType = rows->value(row, u"filetype"_s).toString();
        DocFileSize = rows->value(row, u"filesize"_s).toString();
    } else {
        // A new document has no key until SaveDocument takes it from the server's reply.
        RecordId = 0;
    }
    Edit1->setFocus();
    Edit1->end(false);
}

void TForm_OA_Sharedoc_Edit1::SpeedButton1Click()
{
    const QString path = ChooseFile(this);
    // A cancelled choice returns here, and the file chosen before it stays in place.
    if (path.isEmpty())
        return;
    takeFile(path);
    Edit2->setFocus();
}

// Name and type are kept in upper case and the size in whole kilobytes: Plan.docx of 2560 bytes
// gives PLAN.DOCX, .DOCX and 2K. The division drops the remainder, so a file under 1024 bytes
// shows 0K. The type is what follows the last dot, and stays empty without one.
void TForm_OA_Sharedoc_Edit1::takeFile(const QString &path)
{
    const QFileInfo file(path);
    DocFileName = file.fileName().toUpper();
    DocFileType = file.suffix().isEmpty() ? QString() : u'.' + file.suffix().toUpper();
    DocFileSize = QString::number(file.exists() ? file.size() / 1024 : 0) + u'K';
    // Kept next to the visible path so that SaveDocument can tell by comparison whether Edit3 was
    // retyped after the choice.
    m_chosenPath = path;
    Edit3->setText(path);
}

void TForm_OA_Sharedoc_Edit1::SpeedButton2Click()
{
    const std::optional<QList<PickedStaff>> picked = pickStaff(this, 2);
    QStringList names;
    for (const PickedStaff &staff : picked.value_or(QList<PickedStaff>()))
        names.append(staff.name);
    // No result and an empty pick both end here and leave the box untouched. Otherwise the picked
    // names replace its text and are not added to it.
    if (names.isEmpty())
        return;
    Edit2->setText(names.join(u"、"_s));
    Edit4->setFocus();
}

// The checks run in table order, and the first that fails shows its text and takes the focus.
// Lengths are QString units, so a name of 50 passes and one of 51 is refused. The file must exist
// just for a new document, since an edit shows a bare name in Edit3. Empty texts are accepted.
bool TForm_OA_Sharedoc_Edit1::checkBoxes()
{
    const QList<std::tuple<bool, QString, QLineEdit *>> checks {
        { Edit1->text().size() > 50, u"共享名称太长，请重新输入！"_s, Edit1 },
        { EditMode == 0 && !QFileInfo(Edit3->text()).isFile(), u"文档不存在，请重新选择！"_s, Edit3 },
        { DocFileName.size() > 50, u"共享的文件名称太长，请修改文件名称！"_s, Edit3 },
        { DocFileType.size() > 50, u"共享的文件类型太长！"_s, Edit3 },
        { DocFileSize.size() > 50, u"共享的文件大小太长！"_s, Edit3 },
        { Edit2->text().size() > 500, u"共享对象太长，请重新输入！"_s, Edit2 },
        { Edit4->text().size() > 100, u"备注太长，请重新输入！"_s, Edit4 },
    };
    for (const auto &[refused, text, box] : checks) {
        if (refused) {
            InfoBox(text);
            box->setFocus();
            return false;
        }
    }
    return true;
}

bool TForm_OA_Sharedoc_Edit1::SaveDocument()
{
    if (!checkBoxes())
        return false;
    const QString now = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    // The values travel as SQL literals, so each text passes through QuoteSql before the outer
    // quotes are added.
    const auto quoted = [](const QString &text) { return u'\'' + QuoteSql(text) + u'\''; };
    // A non-zero EditMode is sent as 1, and the id stays 0 for a new document.
    SharedDocumentChange change { EditMode == 0 ? 0 : 1, {}, {}, DocFileName, 0 };
    QByteArray bytes;
    if (EditMode != 0) {
        const DataSetModel *rows = m_documents->rows();
        const int row = m_documents->currentSourceRow();
        // The key is read again from the row that the boxes are compared with below, so id and
        // changes belong together.
        RecordId = rows->value(row, u"sharedocid"_s).toInt();
        QStringList set;
        for (const auto &[column, box] : { std::pair { u"sharename"_s, Edit1 }, std::pair { u"shareuser"_s, Edit2 },
                 std::pair { u"remark"_s, Edit4 } }) {
            // Only differing boxes are sent: if just the remark became abc, content is
            // remark='abc'.
            if (box->text() != rows->value(row, column).toString())
                set.append(column + u'=' + quoted(box->text()));
        }
        // Nothing differs, so the dialog may close without a call to the server.
        if (set.isEmpty())
            return true;
        change.content = set.join(u',');
        change.id = RecordId;
    } else {
        // Only a file the dialog chose is sent: a typed path names no file of the operator's choosing.
        QFile file(m_chosenPath);
        // The open can still fail after checkBoxes saw the file, for example when it was removed
        // or locked in between.
        if (m_chosenPath != Edit3->text() || !file.open(QIODevice::ReadOnly)) {
            InfoBox(u"保存失败！"_s);
            Edit1->setFocus();
            return false;
        }
        bytes = file.readAll();
        change.fields = u"opid,opdate,filename,filetype,filesize,sharename,shareuser,remark"_s;
        // The values must stay in the order of the field names above, eight of each. The staff id
        // is a number and goes unquoted.
        change.content = QStringList { QString::number(Session().CurrentStaffId), quoted(now), quoted(DocFileName),
            quoted(DocFileType), quoted(DocFileSize), quoted(Edit1->text()), quoted(Edit2->text()),
            quoted(Edit4->text()) }
                             .join(u',');
    }
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(this, u"保存失败！"_s,
        [&](TServerMethods1Client &proxy) { return proxy.OA_ShareDoc(change, FileData::toJson(bytes)); });
    // Until the reply is accepted neither RecordId nor the list is touched, so a failed save can
    // simply be tried again.
    if (!savedReply(reply, Edit1))
        return false;
    // This has to come before writeList, which puts RecordId into the new row as its key.
    if (EditMode == 0)
        RecordId = reply->key;
    writeList(now);
    return true;
}

// An edit writes the three editable texts alone, leaving uploader, date and file columns as they
// were. A new row also needs by_op, which is not among the sent fields and is taken from the
// session, and it gets the same time text that was sent.
void TForm_OA_Sharedoc_Edit1::writeList(const QString &now)
{
    QVariantMap values { { u"shareuser"_s, Edit2->text() }, { u"sharename"_s, Edit1->text() },
        { u"remark"_s, Edit4->text() } };
    if (EditMode == 0) {
        values.insert({ { u"sharedocid"_s, RecordId }, { u"opid"_s, Session().CurrentStaffId },
            { u"by_op"_s, Session().OperatorName }, { u"opdate"_s, now }, { u"filesize"_s, DocFileSize },
            { u"filename"_s, DocFileName }, { u"filetype"_s, DocFileType } });
    }
    writeListRow(m_documents, EditMode == 0, values);
}
