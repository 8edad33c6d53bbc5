// The one way the programs and the platform connect a signal to their code: kf::Connect takes the
// arguments of QObject::connect (sender, signal, [context,] functor or member [, connection type]) and
// runs the slot under the error boundary. An exception that a slot throws is reported there and then
// (in the error box of the dialog service, which GuardedApplication installs), so that it never
// crosses Qt's signal emission: the other slots of the same signal still run and the code that
// emitted it goes on. It needs Qt Core only, so that the libraries without windows use it too.
#pragma once
#include <QObject>

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kf {

// Reports the exception being handled (call it only inside a catch block) through the reporter
// installed, else as a warning on the standard error.
void ReportSlotException();
// Installs how a slot's exception is reported: the window libraries install their error box
// (GuardedApplication does). Null puts the warning back. Gives the reporter it replaces.
using SlotExceptionReporter = void (*)();
SlotExceptionReporter SetSlotExceptionReporter(SlotExceptionReporter report);

namespace connect_detail {

inline constexpr std::size_t kNoCount = std::size_t(-1);

template <typename Call, typename Tuple, std::size_t... I>
constexpr bool InvocableWith(std::index_sequence<I...>) {
  return std::is_invocable_v<Call, std::tuple_element_t<I, Tuple>...>;
}

// How many of the signal's leading arguments the slot takes: the most it accepts, as QObject::connect
// counts them.
template <typename Call, typename Tuple, std::size_t N = std::tuple_size_v<Tuple>>
constexpr std::size_t AcceptedCount() {
  if constexpr (InvocableWith<Call, Tuple>(std::make_index_sequence<N>{}))
    return N;
  else if constexpr (N == 0)
    return kNoCount;
  else
    return AcceptedCount<Call, Tuple, N - 1>();
}

template <typename Call, typename Tuple, std::size_t... I>
void InvokePrefix(Call& call, Tuple&& args, std::index_sequence<I...>) {
  std::invoke(call, std::get<I>(std::forward<Tuple>(args))...);
}

// A member function bound to its receiver, callable with the arguments the member takes.
template <typename Receiver, typename Member>
struct BoundMember {
  Receiver* receiver;
  Member member;
  template <typename... A>
  auto operator()(A&&... a) -> decltype(std::invoke(member, receiver, std::forward<A>(a)...)) {
    return std::invoke(member, receiver, std::forward<A>(a)...);
  }
};

// The slot object Qt holds: it takes every argument of the signal, hands the slot those it accepts
// and catches what the slot throws.
template <typename Call, typename SignalArguments>
class GuardedSlot;

template <typename Call, typename... Args>
class GuardedSlot<Call, QtPrivate::List<Args...>> {
 public:
  explicit GuardedSlot(Call call) : call_(std::move(call)) {}

  void operator()(Args... args) {
    using Tuple = std::tuple<Args&...>;
    constexpr std::size_t count = AcceptedCount<Call&, Tuple>();
    static_assert(count != kNoCount, "kf::Connect: the slot cannot take the signal's arguments");
    try {
      InvokePrefix(call_, Tuple(args...), std::make_index_sequence<count>{});
    } catch (...) {
      ReportSlotException();
    }
  }

 private:
  Call call_;
};

template <typename Signal, typename Call>
auto MakeGuarded(Call&& call) {
  using Arguments = typename QtPrivate::FunctionPointer<Signal>::Arguments;
  return GuardedSlot<std::decay_t<Call>, Arguments>(std::forward<Call>(call));
}

}  // namespace connect_detail

// Connects `signal` of `sender` to a functor (a lambda) run in the thread of `context`, or to a member
// function of the receiver `context`; the connection ends with either object.
template <typename Sender, typename Signal, typename Context, typename Slot>
QMetaObject::Connection Connect(Sender* sender, Signal signal, Context* context, Slot&& slot,
                                Qt::ConnectionType type = Qt::AutoConnection) {
  static_assert(std::is_base_of_v<QObject, std::remove_cv_t<Context>>, "kf::Connect: the context is a QObject");
  if constexpr (std::is_member_function_pointer_v<std::decay_t<Slot>>) {
    using Receiver = std::remove_cv_t<Context>;
    connect_detail::BoundMember<Receiver, std::decay_t<Slot>> bound{const_cast<Receiver*>(context), slot};
    return QObject::connect(sender, signal, context, connect_detail::MakeGuarded<Signal>(std::move(bound)), type);
  } else {
    return QObject::connect(sender, signal, context, connect_detail::MakeGuarded<Signal>(std::forward<Slot>(slot)),
                            type);
  }
}

// Connects `signal` of `sender` to a functor run in the sender's thread.
template <typename Sender, typename Signal, typename Slot>
QMetaObject::Connection Connect(Sender* sender, Signal signal, Slot&& slot) {
  static_assert(!std::is_member_function_pointer_v<std::decay_t<Slot>>, "kf::Connect: a member needs its receiver");
  return QObject::connect(sender, signal, sender, connect_detail::MakeGuarded<Signal>(std::forward<Slot>(slot)));
}

}  // namespace kf
