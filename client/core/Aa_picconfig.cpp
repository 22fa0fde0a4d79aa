/*
 * Keeps the picture list of one owner in memory and runs viewing, adding, replacing, deleting and
 * exporting against it. OwnerKind and OwnerId must be set before the first show, which loads the
 * list. Picture data is fetched one at a time on display and kept beside the decoded image, so
 * resizing and exporting need no further request. An upload or deletion goes to the server first,
 * and the local list changes only when the reply's message is empty.
 */
#include "core/Aa_picconfig.h"

#include "FileData.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "core/CategoryTrees.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/JpegPicture.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString jpegFilter = u"图片(*.jpg *.JPG)"_s;

// Without auto-default, Enter in the dialog does not press one of these buttons. They start
// disabled, and updateCounters enables those that have somewhere to go.
QPushButton *navigationButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setEnabled(false);
    return button;
}

// True means that the file could be opened; whether its bytes are a picture is decided by
// DecodeJpeg in upload.
bool readFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}
}

// Kinds other than 0, 1 and 2 fall to the staff column. LoadList builds its condition from the
// result: kind 2 with owner 15 gives "goodsid=15".
QString TForm_AA_Picconfig::ownerColumn(int kind)
{
    switch (kind) {
    case 0:
        return u"repairid"_s;
    case 1:
        return u"installid"_s;
    case 2:
        return u"goodsid"_s;
    default:
        return u"staffid"_s;
    }
}

TForm_AA_Picconfig::TForm_AA_Picconfig(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_AA_Picconfig"_s);
    setWindowTitle(u"图片管理"_s);
    setMinimumSize(620, 400);
    ToolButton1 = toolButton(u"新增"_s, this, u"ToolButton1"_s);
    ToolButton2 = toolButton(u"修改"_s, this, u"ToolButton2"_s);
    ToolButton3 = toolButton(u"删除"_s, this, u"ToolButton3"_s);
    ToolButton5 = toolButton(u"导出"_s, this, u"ToolButton5"_s);
    ToolButton4 = toolButton(u"    退出    "_s, this, u"ToolButton4"_s);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setAlignment(Qt::AlignCenter);
    // A label otherwise asks for at least the size of its pixmap, which would keep the dialog from
    // being made smaller than the picture on show.
    Image1->setMinimumSize(1, 1);
    Image1->setToolTip(u"单击右键操作"_s);
    // Needed for the grey below: a plain label does not paint its Window colour by itself.
    Image1->setAutoFillBackground(true);
    QPalette grey = Image1->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    Image1->setPalette(grey);
    PopupMenu1 = new QMenu(this);
    N9 = PopupMenu1->addAction(u"刷新"_s);
    N9->setObjectName(u"N9"_s);
    N9->setShortcut(Qt::Key_F5);
    // Adding the action to the dialog as well lets F5 work while the popup menu is closed.
    addAction(N9);
    N7 = PopupMenu1->addAction(u"全部删除"_s);
    N7->setObjectName(u"N7"_s);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    for (size_t i = 0; i < Panels.size(); ++i) {
        Panels[i] = new QLabel(StatusBar1);
        Panels[i]->setObjectName(u"Panel%1"_s.arg(i));
        // The third panel, which holds the picture name, takes the spare width; the two counters
        // stay as wide as their text.
        StatusBar1->addWidget(Panels[i], i == 2 ? 1 : 0);
    }
    SpBtFirst = navigationButton(this, u"SpBtFirst"_s, u"首张"_s);
    SpBtPrior = navigationButton(this, u"SpBtPrior"_s, u"上一张"_s);
    SpBtNext = navigationButton(this, u"SpBtNext"_s, u"下一张"_s);
    SpBtLast = navigationButton(this, u"SpBtLast"_s, u"尾张"_s);
    for (QPushButton *button : { SpBtFirst, SpBtPrior, SpBtNext, SpBtLast })
        StatusBar1->addPermanentWidget(button);

    auto *tools = new QHBoxLayout;
    for (QToolButton *button : { ToolButton1, ToolButton2, ToolButton3, ToolButton5, ToolButton4 })
        tools->addWidget(button);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(Image1, 1);
    layout->addWidget(StatusBar1);

    connect(ToolButton1, &QToolButton::clicked, this, &TForm_AA_Picconfig::AddClick);
    connect(ToolButton2, &QToolButton::clicked, this, &TForm_AA_Picconfig::ReplaceClick);
    connect(ToolButton3, &QToolButton::clicked, this, &TForm_AA_Picconfig::DeleteClick);
    connect(ToolButton5, &QToolButton::clicked, this, &TForm_AA_Picconfig::ExportClick);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
    connect(N9, &QAction::triggered, this, &TForm_AA_Picconfig::LoadList);
    connect(N7, &QAction::triggered, this, &TForm_AA_Picconfig::DeleteAllClick);
    connect(SpBtFirst, &QPushButton::clicked, this, [this] { MoveTo(0); });
    connect(SpBtPrior, &QPushButton::clicked, this, [this] { MoveTo(Current - 1); });
    connect(SpBtNext, &QPushButton::clicked, this, [this] { MoveTo(Current + 1); });
    connect(SpBtLast, &QPushButton::clicked, this, [this] { MoveTo(int(ClientDataSet1.size()) - 1); });
    // With the list still empty this shows 0 pictures and position -1 + 1 = 0.
    updateCounters();
    Panels[2]->setText(u"图片名称："_s);
}

void TForm_AA_Picconfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    LoadList();
}

void TForm_AA_Picconfig::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Scales again from the full decoded image, not from the pixmap on the label, so enlarging the
    // window brings back detail lost when it was small.
    if (!m_shown.isNull())
        setImage(m_shown, m_shownBytes);
}

void TForm_AA_Picconfig::LoadList()
{
    ClientSession &session = Session();
    DataSet rows;
    // The query is handed over first and fetchProvider then collects its rows, so the two calls
    // must stay in this order. A failure returns before the list is touched, leaving the old list
    // and position in place.
    try {
        const QueryRequest query { 0, u"pi_pic"_s, u"*"_s, u"picid asc"_s, 1,
            ownerColumn(OwnerKind) + u"="_s + QString::number(OwnerId) };
        session.ServerProxy->AA_GetPackData(query);
        rows = session.ServerProxy->fetchProvider();
    } catch (const MessageError &) {
        return;
    }
    ClientDataSet1.clear();
    for (int row = 0; row < rows.rowCount(); ++row)
        ClientDataSet1.append({ rows.value(row, u"picid"_s).toInt(), rows.value(row, u"filename"_s).toString() });
    Current = ClientDataSet1.isEmpty() ? -1 : 0;
    updateCounters();
    Panels[2]->setText(u"图片名称："_s);
    if (Current >= 0)
        ShowCurrent();
}

// Must run after each change of the list or of Current. With 3 pictures and Current 0 the position
// reads 1, and only the next and last buttons are enabled; with one picture or none, all four are
// disabled.
void TForm_AA_Picconfig::updateCounters()
{
    const int count = int(ClientDataSet1.size());
    Panels[0]->setText(u"总张数："_s + QString::number(count));
    Panels[1]->setText(u"当前张："_s + QString::number(Current + 1));
    const bool notFirst = count > 1 && Current > 0;
    const bool notLast = count > 1 && Current < count - 1;
    SpBtFirst->setEnabled(notFirst);
    SpBtPrior->setEnabled(notFirst);
    SpBtNext->setEnabled(notLast);
    SpBtLast->setEnabled(notLast);
}

// An index outside the list is ignored, so the buttons can pass Current - 1 or Current + 1
// unchecked. On an empty list the last button's size - 1 is -1 and is refused as well.
void TForm_AA_Picconfig::MoveTo(int index)
{
    if (index < 0 || index >= ClientDataSet1.size())
        return;
    Current = index;
    updateCounters();
    ShowCurrent();
}

void TForm_AA_Picconfig::ShowCurrent()
{
    if (Current < 0)
        return;
    const Picture &picture = ClientDataSet1.at(Current);
    try {
        const QJsonArray reply = Session().ServerProxy->AA_RecFile({ OwnerKind, picture.picid });
        const std::optional<QByteArray> bytes = FileData::fromJson(reply);
        if (bytes && !bytes->isEmpty()) {
            if (const std::optional<QImage> image = DecodeJpeg(*bytes))
                setImage(*image, *bytes);
        }
    } catch (const MessageError &) {
    }
    Panels[2]->setText(u"名称："_s + picture.filename);
}

// Keeps both forms of the picture: the decoded image for redrawing at another size, and the
// original bytes for an export without re-encoding.
void TForm_AA_Picconfig::setImage(const QImage &image, const QByteArray &bytes)
{
    m_shown = image;
    m_shownBytes = bytes;
    const QSize area = Image1->size();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Pictures are only ever shrunk. In an area of 600 x 300, one of 1200 x 900 becomes 400 x 300,
    // while one of 200 x 100 keeps its size.
    if (pixmap.width() > area.width() || pixmap.height() > area.height())
        pixmap = pixmap.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Image1->setPixmap(pixmap);
}

// Emptying the bytes also stops both export methods until another picture is shown.
void TForm_AA_Picconfig::clearImage()
{
    m_shown = QImage();
    m_shownBytes.clear();
    Image1->clear();
}

// Kind 2, owner 15, picture 7 and "a.jpg" give "2_15_7_a.jpg" after the caption.
QString TForm_AA_Picconfig::storedName(int picid, const QString &filename) const
{
    return u"图片名称："_s + QString::number(OwnerKind) + u"_"_s + QString::number(OwnerId) + u"_"_s
        + QString::number(picid) + u"_"_s + filename;
}

// An empty result means success, and the callers rely on that. They pass operation 0 to add, 1 to
// replace, 2 to delete one picture and 3 to delete all; only 0 and 1 carry file data, the others
// send an empty array.
QString TForm_AA_Picconfig::send(
    int operation, int picid, const QString &name, const QByteArray &bytes, const QString &failure, int *newPicid)
{
    ClientSession &session = Session();
    try {
        const KeyReply reply
            = session.ServerProxy->AA_SndFile({ OwnerKind, operation, OwnerId, picid, name, session.CurrentStaffId },
                operation == 0 || operation == 1 ? FileData::toJson(bytes) : QJsonArray());
        // Copied even when the reply also carries a message; AddFile uses the id only after upload
        // has returned true.
        if (newPicid)
            *newPicid = reply.key;
        return reply.message;
    } catch (const RemoteError &error) {
        // A blank error text must not be passed on, because the callers would take it for success;
        // the caller's own wording replaces it, as it does after a lost connection.
        return error.connectionLost() || error.message().isEmpty() ? failure : error.message();
    } catch (const MessageError &) {
        return failure;
    }
}

void TForm_AA_Picconfig::AddClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), jpegFilter);
    if (!path.isEmpty())
        AddFile(path);
}

// Decodes before sending, so a file that cannot be read or is no JPEG never reaches the server.
// The picture on show changes only after the server has accepted the new one; on failure the user
// has already been told when false is returned.
bool TForm_AA_Picconfig::upload(const QString &path, int operation, int picid, const QString &failure, int *newPicid)
{
    QByteArray bytes;
    const std::optional<QImage> image = readFile(path, &bytes) ? DecodeJpeg(bytes) : std::nullopt;
    if (!image) {
        MessageBoxes::information(this, failure);
        return false;
    }
    if (const QString message = send(operation, picid, QFileInfo(path).fileName(), bytes, failure, newPicid);
        !message.isEmpty()) {
        MessageBoxes::information(this, message);
        return false;
    }
    setImage(*image, bytes);
    return true;
}

void TForm_AA_Picconfig::AddFile(const QString &path)
{
    int picid = 0;
    // A new picture has no id yet, so 0 is sent and the server's id comes back in picid.
    if (!upload(path, 0, 0, u"新增的图片有误，请重新导入！"_s, &picid))
        return;
    const QString name = QFileInfo(path).fileName();
    ClientDataSet1.append({ picid, name });
    // The new entry becomes the current one without ShowCurrent, since upload has already put the
    // picture on show.
    Current = int(ClientDataSet1.size()) - 1;
    updateCounters();
    Panels[2]->setText(storedName(picid, name));
}

void TForm_AA_Picconfig::ReplaceClick()
{
    if (Current < 0)
        return;
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), jpegFilter);
    if (!path.isEmpty())
        ReplaceFile(path);
}

void TForm_AA_Picconfig::ReplaceFile(const QString &path)
{
    if (Current < 0)
        return;
    // The reference stays valid across the upload because upload does not alter the list. The
    // entry keeps its id and position; only the file name changes, once the server has accepted
    // the file.
    Picture &picture = ClientDataSet1[Current];
    if (!upload(path, 1, picture.picid, u"修改的图片有误，请重新导入！"_s))
        return;
    picture.filename = QFileInfo(path).fileName();
    Panels[2]->setText(storedName(picture.picid, picture.filename));
}

void TForm_AA_Picconfig::DeleteClick()
{
    removePictures(false);
}

void TForm_AA_Picconfig::DeleteAllClick()
{
    removePictures(true);
}

void TForm_AA_Picconfig::removePictures(bool all)
{
    if (Current < 0)
        return;
    if (!MessageBoxes::question(this, all ? u"是否确定全部删除图片？"_s : u"是否确定删除图片？"_s))
        return;
    // Deleting all also sends the current picture's id; send adds the owner's kind and id to the
    // request in either case.
    if (const QString message
        = send(all ? 3 : 2, ClientDataSet1.at(Current).picid, QString(), QByteArray(), u"删除图片失败！"_s);
        !message.isEmpty()) {
        MessageBoxes::information(this, message);
        return;
    }
    // Done before the next picture is requested, so the deleted one does not stay on show if that
    // request fails.
    clearImage();
    if (all)
        ClientDataSet1.clear();
    else
        ClientDataSet1.removeAt(Current);
    // After a removal Current already points at the following picture. Removing the last of 3
    // leaves 2 entries, so min(2, 1) gives 1; an emptied list gives -1, the value for no picture.
    Current = std::min(Current, int(ClientDataSet1.size()) - 1);
    updateCounters();
    if (Current < 0)
        Panels[2]->setText(u"图片名称："_s);
    else
        ShowCurrent();
}

void TForm_AA_Picconfig::ExportClick()
{
    if (Current < 0 || m_shownBytes.isEmpty())
        return;
    const QString path = QFileDialog::getSaveFileName(this, QString(), ClientDataSet1.at(Current).filename, jpegFilter);
    if (!path.isEmpty())
        ExportTo(path);
}

void TForm_AA_Picconfig::ExportTo(const QString &path)
{
    if (Current < 0 || m_shownBytes.isEmpty())
        return;
    QString target = path;
    // "photo" becomes "photo.jpg", while a name that already contains ".jpg" is left alone.
    if (!target.contains(u".jpg"_s) && !target.contains(u".JPEG"_s))
        target += u".jpg"_s;
    QFile file(target);
    // A write that stores fewer bytes than the picture has counts as a failure too, not just a
    // file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(m_shownBytes) != m_shownBytes.size()) {
        MessageBoxes::information(this, u"导出的图片有误，请重新导出！"_s);
        return;
    }
}

// The owner is set before exec because showing the dialog loads the list. The call returns when
// the dialog is closed.
void ShowPictures(int ownerKind, int ownerId)
{
    TForm_AA_Picconfig pictures;
    pictures.OwnerKind = ownerKind;
    pictures.OwnerId = ownerId;
    pictures.exec();
}
