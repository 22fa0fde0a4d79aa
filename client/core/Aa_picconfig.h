#pragma once

#include <QDialog>
#include <QImage>
#include <QList>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;

// "图片管理": the pictures of one repair bill, installation bill, goods item or staff member, shown one at a time;
// pictures are added, replaced, deleted and exported through the server.
class TForm_AA_Picconfig : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Picconfig(QWidget *owner = nullptr);

    int OwnerKind = 0; // 0 repair bill, 1 installation bill, 2 goods, 3 staff
    int OwnerId = 0;

    struct Picture
    {
        int picid = 0;
        QString filename;
    };
    // The picture list and the index of the picture on show (-1 without pictures).
    QList<Picture> ClientDataSet1;
    int Current = -1;

    QLabel *Image1;
    QMenu *PopupMenu1;
    QAction *N9;
    QAction *N7;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *ToolButton3;
    QToolButton *ToolButton5;
    QToolButton *ToolButton4;
    QStatusBar *StatusBar1;
    std::array<QLabel *, 3> Panels;
    QPushButton *SpBtFirst;
    QPushButton *SpBtPrior;
    QPushButton *SpBtNext;
    QPushButton *SpBtLast;

    // The key column of the owner kind in the picture list.
    static QString ownerColumn(int kind);

    void LoadList();
    void MoveTo(int index);
    // The commands after their file dialogs.
    void AddFile(const QString &path);
    void ReplaceFile(const QString &path);
    void DeleteClick();
    void DeleteAllClick();
    void ExportTo(const QString &path);
    // The picture on show, as decoded.
    QImage shownImage() const { return m_shown; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void AddClick();
    void ReplaceClick();
    void ExportClick();
    void ShowCurrent();
    void setImage(const QImage &image, const QByteArray &bytes);
    void clearImage();
    // Reads a file, refuses it with `failure` unless it decodes as JPEG, sends it and shows it; true when stored.
    bool upload(const QString &path, int operation, int picid, const QString &failure, int *newPicid = nullptr);
    // Deletes the shown picture, or all pictures of the owner, after asking.
    void removePictures(bool all);
    void updateCounters();
    QString storedName(int picid, const QString &filename) const;
    // Sends one picture request; the reply's message, or `failure` (or the server's own error text) when the call
    // raised. `picid` takes the reply's picture id.
    QString send(int operation, int picid, const QString &name, const QByteArray &bytes, const QString &failure,
        int *newPicid = nullptr);

    bool m_loaded = false;
    QImage m_shown;
    QByteArray m_shownBytes;
};

// The picture manager on the pictures of an owner: 0 a repair bill, 1 an installation bill, 2 a goods item, 3 a staff
// member.
void ShowPictures(int ownerKind, int ownerId);
