/*
 * Maps seven-digit right codes to cells of one fixed table and builds the refusal texts and the
 * editor's lists from it. A code holds positions only, so the order of modules, rows and columns
 * in the table is what gives each stored code its meaning: an entry inserted in the middle shifts
 * every code after it, while one appended at the end leaves the others alone. Checks and refusals
 * go through cellOf(), which validates a code before it indexes; the listing functions go through
 * moduleAt(), which checks the module number alone. The table is built on first use and then only
 * read.
 */
#include "RightsVocabulary.h"

#include <QStringList>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {
// Positions count: rows[i] is row i + 1 and columns[i] is column i + 2 of a code.
struct Module
{
    QString name;
    QStringList rows; // a module of one row names it like the module
    QStringList columns; // from column 02 on
};

// Splits at spaces and skips empty parts, so a name can't contain a space. The long lists are
// adjacent literals joined into one, so each piece but the last must end in a space; without it
// two names would fuse and the rows after them would move up by one.
QStringList words(QStringView text)
{
    QStringList list;
    for (QStringView word : text.split(u' ', Qt::SkipEmptyParts))
        list.append(word.toString());
    return list;
}

// A module that is a single form: its only row repeats the module's name, which advice() relies on
// when it leaves the row out of the path.
Module single(const QString &name, QStringView columns)
{
    return { name, { name }, words(columns) };
}

// The position in the array plus 1 is the module number of a code. The static local is initialised
// once, even with several threads calling, and lives until the program ends, so pointers into it
// can be handed out.
const std::array<Module, 24> &modules()
{
    static const std::array<Module, 24> table = [] {
        const QStringView editing = u"浏览 新增 修改 删除 打印 审核 反审核 导出 隐藏";
        const QStringView trading = u"浏览 新增 修改 删除 打印 审核 反审核 隐藏";
        const QStringView review = u"浏览 审核通过 返回结算 修改提成奖惩 隐藏";
        const QStringView history = u"浏览 反审核 图片管理 打印 导出 隐藏";
        return std::array<Module, 24> {
            Module { u"基础数据"_s,
                words(u"系统字典 部门目录 技术等级 员工目录 仓库目录 品牌目录 产品分类 产品目录 厂商分类 厂商目录 "
                      u"里程补贴 客户分类 客户目录 结算项目 结算账户 结算方式 安装方式 安装内容 维修方式 故障目录 "
                      u"项目分类 项目目录 回访主题 回访内容 单据来源"),
                words(u"浏览 新增 修改 删除 导出 隐藏") },
            Module { u"采购管理"_s, words(u"采购订单 采购订单查询 采购开单 采购查询"), words(trading) },
            Module {
                u"销售管理"_s, words(u"销售订单 销售订单查询 销售开单 销售查询 对帐开单 对帐查询"), words(trading) },
            single(u"配送登记"_s, u"浏览 新增 转入结算 打印 隐藏"),
            single(u"配送调度"_s, u"浏览 修改单据 转入结算 删除 打印 隐藏"),
            single(u"配送结算"_s,
                u"浏览 回访客户 商场结算 商场反结算 修改商场结算信息 物流结算 物流反结算 修改物流结算信息 转入审核 "
                u"返回调度 打印 隐藏"),
            single(u"配送审核"_s, review),
            single(u"配送查询"_s, u"浏览 反审核 打印 导出 隐藏"),
            single(u"安装登记"_s, u"浏览 新增 隐藏"),
            single(u"安装调度"_s, u"浏览 修改单据 批量派工 转入结算 删除 图片管理 打印 隐藏"),
            single(u"安装结算"_s,
                u"浏览 回访客户 保外结算 保外反结算 保内结算 保内反结算 信息费结算 信息费反结算 转入审核 "
                u"取消回访标志 返回调度 修改单据 打印 隐藏"),
            single(u"安装审核"_s, review),
            single(u"安装查询"_s, history),
            single(u"维修登记"_s, u"浏览 新增 打印 隐藏"),
            single(u"维修调度"_s, u"浏览 修改单据 批量派工 转入结算 删除 质检处理 图片管理 打印 隐藏"),
            single(u"维修结算"_s,
                u"浏览 回访客户 保外结算 保外反结算 保内结算 保内反结算 信息费结算 信息费反结算 转入审核 确认取机 "
                u"取消回访标志 返回调度 修改单据 打印 隐藏"),
            single(u"维修审核"_s, review),
            single(u"维修查询"_s, history),
            Module { u"仓库管理"_s,
                words(u"总库存 分仓库存 出入库开单 出入库查询 调拨开单 调拨查询 盘点开单 盘点查询 调价开单 调价查询 "
                      u"核销开单 核销查询 缺件申请开单 缺件申请查询 领用开单 领用查询 序列号录入 序列号查询 "
                      u"序列号状态"),
                words(editing) },
            Module { u"账款管理"_s,
                words(u"收款开单 付款开单 收付款查询 其它收入 费用开支 收入费用查询 账户转账开单 账户转账查询 "
                      u"补充应收应付开单 补充应收应付查询 应收应付对冲开单 应收应付对冲查询 未结应收应付 "
                      u"账户余额查询"),
                words(editing) },
            Module { u"办公OA"_s,
                words(u"来电设置 电话查询 事务登记 事务处理 事务审核 事务查询 发送短信 短信查询 知识库分类 知识库目录 "
                      u"共享文档 内部消息 记事本 今日工单 员工提成奖惩 短信模板 发送策略 促销拜访 内部公告 "
                      u"员工工资汇总"),
                words(editing) },
            Module { u"统计报表"_s,
                words(
                    u"日营业额汇总表 月营业额汇总表 采购月份分析报表 采购价格波动分析 采购订单汇总表 采购订单明细表 "
                    u"采购入库汇总表 采购入库明细表 采购退货汇总表 采购退货明细表 销售日报表 销售月报表 销售排行榜 "
                    u"销售订单汇总表 销售订单明细表 销售出库汇总表 销售出库明细表 销售退货汇总表 销售退货明细表 "
                    u"优惠项目汇总表 优惠项目明细表 换新/下乡对帐汇总表 换新/下乡对帐明细表 配送日报表 配送月报表 "
                    u"配送汇总表 安装日报表 安装月报表 安装汇总表 安装分布图表 安装项目汇总表 安装配件汇总表 "
                    u"安装日志明细表 维修日报表 维修月报表 维修汇总表 维修分布图表 故障分布图表 维修项目汇总表 "
                    u"维修配件汇总表 维修日志明细表 库存汇总表 入库汇总表 入库明细表 出库汇总表 出库明细表 领用汇总表 "
                    u"收支日报表 收支月报表 账户流水表 收入费用汇总表 收入费用明细表 应收应付对帐表 应收应付帐龄表 "
                    u"回访汇总表 回访明细表 收支分布表 产品对帐表"),
                words(u"浏览 导出 隐藏") },
            Module { u"菜单管理"_s,
                words(u"基础数据 采购管理 销售管理 配送管理 安装管理 维修管理 仓库管理 账款管理 办公OA 统计报表 "
                      u"系统维护 工具"),
                words(u"隐藏") },
            Module { u"其它"_s,
                words(u"查看其他业务员业务 查看其他技术员业务 数据导入 表格列配置 报表配置 我的配置列 查看维修单提醒 "
                      u"查看安装单提醒 查看配送单提醒 查看采购订单提醒 查看销售订单提醒 查看库存提醒 查看应收款提醒 "
                      u"查看应付款提醒 查看入库价 查看库存总价值 查看安装明细毛利 查看维修明细毛利 修改工单价格 "
                      u"销售折扣"),
                words(u"限制") },
        };
    }();
    return table;
}

// The module, row and column of a code in the table; nullptr when it names no cell.
const Module *cellOf(const QString &code, int *row, int *column)
{
    // The length comes first because the slices below assume exactly two, three and two digits.
    if (code.size() != 7)
        return nullptr;
    // Admits ASCII digits only; toInt() alone would also take a sign or blanks, so a part such as
    // "+1" would pass as 1.
    for (QChar c : code) {
        if (c < u'0' || c > u'9')
            return nullptr;
    }
    // "0100203" splits into module 1, row 2 and column 3: 基础数据, 部门目录 and, at columns index 1, 新增.
    const int module = code.left(2).toInt();
    *row = code.mid(2, 3).toInt();
    *column = code.mid(5, 2).toInt();
    // Must precede the indexing below, as module 00 would give index -1.
    if (module < 1 || module > int(modules().size()))
        return nullptr;
    const Module &found = modules()[std::size_t(module - 1)];
    // Columns start at 02, so a module with six operations has columns 02 to 07: for column 08, 8
    // - 2 = 6 is not below 6 and the code is refused. The outputs are already written by then, so
    // callers may use them only when the result is not null.
    if (*row < 1 || *row > found.rows.size() || *column < 2 || *column - 2 >= found.columns.size())
        return nullptr;
    return &found;
}

const QString refusalHead = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议："_s;
} // namespace

// The row and column are needed only as targets for cellOf(); the answer is whether a cell was
// found.
bool RightsVocabulary::contains(const QString &code)
{
    int row = 0;
    int column = 0;
    return cellOf(code, &row, &column) != nullptr;
}

namespace {
// The advice of a refusal: the path of the code's cell, then `verb` and its operation ("添加【新增】"); empty when the
// code names no cell.
QString advice(const QString &code, const QString &verb)
{
    int row = 0;
    int column = 0;
    const Module *module = cellOf(code, &row, &column);
    if (!module)
        return QString();
    QString path = module->name;
    // A module of one row would otherwise show its name twice, as in 配送登记->配送登记.
    if (module->rows.size() > 1)
        path += u"->"_s + module->rows.at(row - 1);
    const QString &operation = module->columns.at(column - 2);
    // Holding 限制 takes something away, so the way to regain the action is to withdraw it,
    // whichever verb the caller passed. For "2400102" refusal() passes 添加, yet the text reads
    // 其它->查看其他业务员业务中取消【限制】权限！
    return refusalHead + u"请联系管理员在权限组->"_s + path + u"中"_s + (operation == u"限制" ? u"取消"_s : verb)
        + u"【"_s + operation + u"】权限！"_s;
}
} // namespace

QString RightsVocabulary::refusal(const QString &code)
{
    const QString text = advice(code, u"添加"_s);
    // A known cell gives a text that is never empty, so an empty one can only mean a code outside
    // the table.
    return text.isEmpty() ? administratorRefusal() : text;
}

QString RightsVocabulary::withdrawal(const QString &code)
{
    const QString text = advice(code, u"取消"_s);
    return text.isEmpty() ? administratorRefusal() : text;
}

QString RightsVocabulary::administratorRefusal()
{
    return refusalHead + u"增加系统管理员权限！"_s;
}

int RightsVocabulary::moduleCount()
{
    return int(modules().size());
}

namespace {
// Takes the module number as codes count it, from 1. The null result for a number out of range
// becomes an empty name or list in the functions below.
const Module *moduleAt(int module)
{
    return module >= 1 && module <= int(modules().size()) ? &modules()[std::size_t(module - 1)] : nullptr;
}
}

QString RightsVocabulary::moduleName(int module)
{
    const Module *found = moduleAt(module);
    return found ? found->name : QString();
}

QStringList RightsVocabulary::rows(int module)
{
    const Module *found = moduleAt(module);
    return found ? found->rows : QStringList();
}

QStringList RightsVocabulary::columns(int module)
{
    const Module *found = moduleAt(module);
    return found ? found->columns : QStringList();
}

// Keeps the order of first appearance and drops duplicates, so two codes of the same row yield its
// operations once. The row number is not checked against the table.
QStringList RightsVocabulary::formRights(const QStringList &browse)
{
    QStringList codes;
    for (const QString &code : browse) {
        // The given code is kept whatever its column, even a hide right; the filter below applies
        // only to the operations derived from it. A code of an unknown module has no operations
        // and adds just itself.
        if (!codes.contains(code))
            codes.append(code);
        const QStringList operations = columns(code.left(2).toInt());
        for (qsizetype i = 0; i < operations.size(); ++i) {
            // The first five digits name the row and index i becomes column i + 2, padded to two
            // digits. From "0100202" come 0100202, already in the list, then 0100203 to 0100206;
            // 0100207 is 隐藏 and is left out.
            const QString operation = code.left(5) + u"%1"_s.arg(int(i) + 2, 2, 10, QChar(u'0'));
            if (operations.at(i) != u"隐藏"_s && operations.at(i) != u"限制"_s && !codes.contains(operation))
                codes.append(operation);
        }
    }
    return codes;
}
