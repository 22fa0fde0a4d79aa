/*
 * Looks up, per kind of stored file, the folder setting, owner column and picture rights, and
 * builds the names that files are stored under. Request numbers become kinds through kindOf or
 * pictureKindOf, which throw on numbers out of range, so the table lookup does no check of its
 * own. storedName cleans the client's name, has it shortened and puts kind, owner and id in front.
 */
#include "StoredFiles.h"

#include "Database.h"

using namespace Qt::Literals::StringLiterals;

namespace Procedures::StoredFiles {

namespace {
// The longest client name kept in a stored name, in characters; the extension is kept whole.
constexpr qsizetype longestBaseName = 50;

struct FileKindInfo
{
    QString folderKey;
    QString ownerColumn; // empty for shared documents, which belong to no owner
    QStringList pictureRights;
};

const FileKindInfo &fileKindInfo(StoredFileKind kind)
{
    // Rows are found by position, so their order must follow the values of StoredFileKind. A new
    // kind needs its row at the matching place and a new upper bound in kindOf.
    static const FileKindInfo kinds[] = {
        { u"repairpic"_s, u"repairid"_s, { u"1500108"_s, u"1800104"_s } }, // 维修调度, 维修查询: 图片管理
        { u"installpic"_s, u"installid"_s, { u"1000107"_s, u"1300104"_s } }, // 安装调度, 安装查询: 图片管理
        { u"goodspic"_s, u"goodsid"_s, { u"0100804"_s } }, // 产品目录: 修改, which takes in 图片管理
        { u"staffpic"_s, u"staffid"_s, { u"0100403"_s } }, // 员工目录: the right its 图片管理 tests
        { u"sharedoc"_s, QString(), {} },
    };
    return kinds[int(kind)];
}
}

StoredFileKind kindOf(int number)
{
    if (number < 0 || number > int(StoredFileKind::SharedDocument))
        throw DatabaseError(u"文件类别 %1 不存在"_s.arg(number));
    return StoredFileKind(number);
}

StoredFileKind pictureKindOf(int number)
{
    if (number == int(StoredFileKind::SharedDocument))
        throw DatabaseError(u"图片类别 %1 不存在"_s.arg(number));
    return kindOf(number);
}

QString folderKey(StoredFileKind kind)
{
    return fileKindInfo(kind).folderKey;
}

QString ownerColumn(StoredFileKind kind)
{
    const QString &column = fileKindInfo(kind).ownerColumn;
    // Callers paste the column into SQL text, where an empty name would break the statement.
    if (column.isEmpty())
        throw DatabaseError(u"共享文档没有所属对象"_s);
    return column;
}

QStringList pictureRights(StoredFileKind kind)
{
    return fileKindInfo(kind).pictureRights;
}

std::optional<QString> storedName(StoredFileKind kind, int owner, int id, const QString &clientName)
{
    if (clientName.contains(u'/') || clientName.contains(u'\\') || clientName.contains(u':') || clientName == u"."_s
        || clientName == u".."_s)
        return std::nullopt;
    QString base;
    base.reserve(clientName.size());
    // Letters and digits of any script stay: "a b(1).jpg" becomes "a_b_1_.jpg".
    for (const QChar c : clientName)
        base.append(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' ? c : u'_');
    base = shortenedName(base, longestBaseName);
    QString name = u"%1_%2_%3"_s.arg(int(kind)).arg(owner).arg(id);
    if (!base.isEmpty())
        name += u'_' + base;
    return name;
}

QString shortenedName(const QString &name, qsizetype longest)
{
    if (name.size() <= longest)
        return name;
    // A 60-character name ending in ".jpeg" keeps its first 45 characters plus the extension, 50
    // in all. A leading dot, or an ending of more than 10 characters, does not count as an
    // extension, and the name is simply cut.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 && name.size() - dot <= 10 ? name.mid(dot) : QString();
    return name.left(longest - extension.size()) + extension;
}

QString folderInNameRefusal()
{
    return u"文件名称不能包含文件夹或盘符！"_s;
}

} // namespace Procedures::StoredFiles
