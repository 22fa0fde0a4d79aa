#pragma once

// Stored procedures are C++ functions, each declared once with its name, typed parameters and
// return value:
//
//   struct xt_getnewkey : Proc::Declaration<"xt_getnewkey",
//       Proc::Shape<Proc::Returns, Proc::In<"@strTbName", Proc::Text<50>>, Proc::InOut<"@iNewkey", Proc::Int>>>
//   {
//       static void body(Context &call);
//   };
//
// The body reads and writes its parameters by name (call.in<"@strTbName">(), call.set<"@iNewkey">(7));
// a name the declaration lacks, or a value of the wrong type, does not compile. Callers pass the
// inputs (In and InOut parameters, in order) as one typed tuple and read the outputs by name from
// the outcome: Proc::run<xt_getnewkey>(db, caller, { table, 0 }).get<"@iNewkey">().
//
// Procedures run inside the caller's transaction and never begin or commit. A refusal is a
// non-zero return with a message in @strMsg; any other failure is an exception.

#include "Caller.h"
#include "DataSet.h"
#include "Database.h"
#include "Money.h"

#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Proc {

// A name as a template argument: Proc::In<"@iBillid", Proc::Int>.
template<std::size_t N> struct Name
{
    char text[N] {};
    constexpr Name(const char (&literal)[N]) { std::copy_n(literal, N, text); }
    constexpr std::string_view view() const { return std::string_view(text, N - 1); }
    QString toString() const { return QString::fromLatin1(text, qsizetype(N - 1)); }
};

enum class Kind { Integer, Text, Float, Decimal };
enum class Direction { In, Out, InOut };

// What a parameter carries. Texts have the longest value accepted (0 = no limit); a longer text is
// refused before the body runs, never cut.
struct Int
{
    using Value = int;
    static constexpr Kind kind = Kind::Integer;
    static constexpr int size = 4;
};
template<int Size> struct Text
{
    static_assert(Size >= 0);
    using Value = QString;
    static constexpr Kind kind = Kind::Text;
    static constexpr int size = Size;
};
struct Float
{
    using Value = double;
    static constexpr Kind kind = Kind::Float;
    static constexpr int size = 8;
};
struct Decimal
{
    using Value = Money;
    static constexpr Kind kind = Kind::Decimal;
    static constexpr int size = 8;
};

template<Name N, typename K, Direction D> struct Param
{
    static constexpr auto name = N;
    using KindType = K;
    using Value = typename K::Value;
    static constexpr Direction direction = D;
};
template<Name N, typename K> using In = Param<N, K, Direction::In>;
template<Name N, typename K> using Out = Param<N, K, Direction::Out>;
template<Name N, typename K> using InOut = Param<N, K, Direction::InOut>;

// Whether the procedure answers a return value (@Return): 0 for success, non-zero for a refusal.
struct Returns
{
};
struct NoReturn
{
};

struct ParamInfo
{
    QString name;
    Kind kind;
    int size;
    Direction direction;
};

namespace detail {
template<Name N, typename... Ps> consteval std::size_t indexOf()
{
    std::size_t index = 0;
    std::size_t found = sizeof...(Ps);
    ((found = (found == sizeof...(Ps) && Ps::name.view() == N.view()) ? index : found, ++index), ...);
    return found;
}

// Position of parameter I among the inputs (the In and InOut parameters).
template<std::size_t I, typename... Ps> consteval std::size_t inputIndexOf()
{
    constexpr bool isInput[] = { (Ps::direction != Direction::Out)..., false };
    std::size_t index = 0;
    for (std::size_t i = 0; i < I; ++i)
        index += isInput[i] ? 1 : 0;
    return index;
}

template<typename P>
using InputTuple = std::conditional_t<P::direction == Direction::Out, std::tuple<>, std::tuple<typename P::Value>>;
} // namespace detail

template<typename Ret, typename... Params> class Context;
template<typename ShapeT> class Outcome;

// The parameters and return of a procedure, without its name: procedures of one family that take
// the same parameters share a shape, so that a caller can run any of them by name.
template<typename Ret, typename... Params> struct Shape
{
    static_assert(std::is_same_v<Ret, Returns> || std::is_same_v<Ret, NoReturn>);
    using ShapeType = Shape;
    using Context = Proc::Context<Ret, Params...>;
    using Values = std::tuple<typename Params::Value...>;
    using Inputs = decltype(std::tuple_cat(std::declval<detail::InputTuple<Params>>()...));
    static constexpr bool hasReturn = std::is_same_v<Ret, Returns>;
    static constexpr std::size_t parameterCount = sizeof...(Params);

    template<Name N> static consteval std::size_t indexOf()
    {
        constexpr std::size_t index = detail::indexOf<N, Params...>();
        static_assert(index < sizeof...(Params), "the procedure declares no parameter of this name");
        return index;
    }
    template<std::size_t I> using ParamAt = std::tuple_element_t<I, std::tuple<Params...>>;
    template<Name N> static constexpr bool declares = detail::indexOf<N, Params...>() < sizeof...(Params);

    static QList<ParamInfo> parameters()
    {
        return { ParamInfo {
            Params::name.toString(), Params::KindType::kind, Params::KindType::size, Params::direction }... };
    }

    // Every parameter's value: the inputs in their places, outputs empty.
    static Values valuesFrom(Inputs inputs)
    {
        return valuesFrom(std::move(inputs), std::index_sequence_for<Params...>());
    }

private:
    template<std::size_t... I> static Values valuesFrom(Inputs &&inputs, std::index_sequence<I...>)
    {
        return Values { valueAt<I>(inputs)... };
    }
    template<std::size_t I> static typename ParamAt<I>::Value valueAt(Inputs &inputs)
    {
        if constexpr (ParamAt<I>::direction == Direction::Out)
            return typename ParamAt<I>::Value {};
        else
            return std::move(std::get<detail::inputIndexOf<I, Params...>()>(inputs));
    }
};

// A named procedure: the name, its shape, and (in the deriving struct) its body.
template<Name ProcName, typename ShapeT> struct Declaration : ShapeT
{
    static constexpr auto name = ProcName;
    static QString procedureName() { return ProcName.toString(); }
};

// The procedures of one family, registered together: Proc::Family<xt_createbillid, xt_getnewkey>.
template<typename... Decls> struct Family;

// Registered procedures by name, for calls whose procedure is chosen at run time (one family's
// procedures of one shape) and for the start-up check of every declaration.
struct ProcedureInfo
{
    QString name;
    bool hasReturn = false;
    QList<ParamInfo> parameters;
    std::type_index shape = typeid(void);
    void (*body)() = nullptr; // the body, of type void (*)(Shape::Context &)
};

class Registry
{
public:
    static Registry &global();

    template<typename Decl> void add()
    {
        insert({ Decl::procedureName(), Decl::hasReturn, Decl::parameters(), typeid(typename Decl::ShapeType),
            reinterpret_cast<void (*)()>(&Decl::body) });
    }
    const ProcedureInfo *find(const QString &name) const;
    QList<const ProcedureInfo *> all() const;
    // What is wrong with the registered declarations: a name registered twice, parameter names that
    // are repeated or do not start with "@", a @strMsg that is not an output text, a @Return that
    // is declared as a parameter. Empty when all is well.
    QStringList problems() const;

private:
    void insert(ProcedureInfo info);

    QMultiHash<QString, ProcedureInfo> m_procedures; // by lower-case name
};

// What a body sees while it runs: its connection, its caller, its parameters by name, its return
// value and its result rows.
template<typename Ret, typename... Params> class Context
{
public:
    using ShapeType = Shape<Ret, Params...>;
    using Values = typename ShapeType::Values;

    Context(const QString &name, Database &db, const Caller &caller, Values &values, int &returnValue, DataSet &rows)
        : m_name(name), m_db(db), m_caller(caller), m_values(values), m_return(returnValue), m_rows(rows)
    {
    }

    const QString &procedureName() const { return m_name; }
    Database &db() const { return m_db; }
    const Caller &caller() const { return m_caller; }

    template<Name N> const auto &in() const
    {
        constexpr std::size_t index = ShapeType::template indexOf<N>();
        static_assert(
            ShapeType::template ParamAt<index>::direction != Direction::Out, "an output parameter has no input value");
        return std::get<index>(m_values);
    }
    template<Name N> void set(typename ShapeType::template ParamAt<ShapeType::template indexOf<N>()>::Value value)
    {
        constexpr std::size_t index = ShapeType::template indexOf<N>();
        static_assert(
            ShapeType::template ParamAt<index>::direction != Direction::In, "an input parameter cannot be set");
        std::get<index>(m_values) = std::move(value);
    }

    void setReturn(int code)
    {
        static_assert(ShapeType::hasReturn, "the procedure declares no return value");
        m_return = code;
    }
    // A refusal the caller reports with this message (the procedure declares @strMsg).
    void refuse(const QString &message, int code = 1)
    {
        setReturn(code);
        set<"@strMsg">(message);
    }
    void setRows(DataSet rows) { m_rows = std::move(rows); }

    // Runs another procedure on the same connection for the same caller.
    template<typename Decl> Outcome<typename Decl::ShapeType> run(typename Decl::Inputs inputs) const;

private:
    const QString &m_name;
    Database &m_db;
    const Caller &m_caller;
    Values &m_values;
    int &m_return;
    DataSet &m_rows;
};

// What a call left: the return value, the outputs by name and the result rows.
template<typename ShapeT> class Outcome
{
public:
    Outcome(typename ShapeT::Values values, int returnValue, DataSet rows)
        : m_values(std::move(values)), m_return(returnValue), m_rows(std::move(rows))
    {
    }

    int returnValue() const
    {
        static_assert(ShapeT::hasReturn, "the procedure declares no return value");
        return m_return;
    }
    bool refused() const { return ShapeT::hasReturn && m_return != 0; }
    template<Name N> const auto &get() const
    {
        constexpr std::size_t index = ShapeT::template indexOf<N>();
        static_assert(
            ShapeT::template ParamAt<index>::direction != Direction::In, "an input parameter is not an output");
        return std::get<index>(m_values);
    }
    // @strMsg, for procedures that declare it; empty otherwise.
    QString message() const
    {
        if constexpr (ShapeT::template declares<"@strMsg">)
            return get<"@strMsg">();
        else
            return QString();
    }
    const DataSet &rows() const { return m_rows; }
    DataSet takeRows() { return std::move(m_rows); }

private:
    typename ShapeT::Values m_values;
    int m_return;
    DataSet m_rows;
};

namespace detail {
// A text longer than its parameter's size is refused, never cut.
void checkTextSize(const QString &procedure, const QString &parameter, const QString &value, int size);

template<typename ShapeT, std::size_t... I>
void checkTexts(const QString &procedure, const typename ShapeT::Values &values, std::index_sequence<I...>)
{
    (
        [&] {
            using P = typename ShapeT::template ParamAt<I>;
            if constexpr (P::KindType::kind == Kind::Text && P::direction != Direction::Out)
                checkTextSize(procedure, P::name.toString(), std::get<I>(values), P::KindType::size);
        }(),
        ...);
}

template<typename ShapeT>
Outcome<ShapeT> invoke(const QString &name, void (*body)(typename ShapeT::Context &), Database &db,
    const Caller &caller, typename ShapeT::Inputs inputs)
{
    typename ShapeT::Values values = ShapeT::valuesFrom(std::move(inputs));
    checkTexts<ShapeT>(name, values, std::make_index_sequence<ShapeT::parameterCount>());
    int returnValue = 0;
    DataSet rows;
    typename ShapeT::Context context(name, db, caller, values, returnValue, rows);
    body(context);
    return Outcome<ShapeT>(std::move(values), returnValue, std::move(rows));
}

[[noreturn]] void throwUnknown(const QString &name);
[[noreturn]] void throwShapeMismatch(const QString &name);
} // namespace detail

// Runs a declared procedure.
template<typename Decl>
Outcome<typename Decl::ShapeType> run(Database &db, const Caller &caller, typename Decl::Inputs inputs)
{
    return detail::invoke<typename Decl::ShapeType>(Decl::procedureName(), &Decl::body, db, caller, std::move(inputs));
}

// Runs the registered procedure of this name, which must have the given shape.
template<typename ShapeT>
Outcome<typename ShapeT::ShapeType> runNamed(
    const QString &name, Database &db, const Caller &caller, typename ShapeT::Inputs inputs)
{
    using S = typename ShapeT::ShapeType;
    const ProcedureInfo *info = Registry::global().find(name);
    if (!info)
        detail::throwUnknown(name);
    if (info->shape != std::type_index(typeid(S)))
        detail::throwShapeMismatch(name);
    const auto body = reinterpret_cast<void (*)(typename S::Context &)>(info->body);
    return detail::invoke<S>(info->name, body, db, caller, std::move(inputs));
}

template<typename Ret, typename... Params>
template<typename Decl>
Outcome<typename Decl::ShapeType> Context<Ret, Params...>::run(typename Decl::Inputs inputs) const
{
    return Proc::run<Decl>(m_db, m_caller, std::move(inputs));
}

template<typename... Decls> struct Family
{
    static void registerIn(Registry &registry) { (registry.add<Decls>(), ...); }
};

} // namespace Proc
