/*
 * Answers the commands the shell itself provides. call_builtin is the way in: it checks the grant,
 * sends the two updater commands to their own functions, which work on detached threads, and
 * passes the rest to run_builtin, which answers on the calling thread. The updater pair shares the
 * release found by the last successful check, which an install requires, and a flag that admits
 * one install at a time. Work that must reach the main thread, or wait until the current callback
 * has returned, is queued on the GLib main loop.
 */
#include "builtins.hpp"

#include <atomic>
#include <mutex>
#include <thread>

#include "../lib/data_paths.hpp"
#include "updater.hpp"

namespace kavelo {

using nlohmann::json;

static CommandResult value(json v) { return CommandResult::structured(std::move(v)); }

// GTK measures in logical pixels while the page is given device pixels: 800 by 600 at scale 2 is
// reported as 1600 by 1200.
static json size_of(int w, int h, int scale) { return {{"width", w * scale}, {"height", h * scale}}; }

// A window that is not realized has no GdkWindow yet, and then counts as having none of the
// states.
static bool has_state(GtkWindow* w, GdkWindowState flag) {
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
  return gw && (gdk_window_get_state(gw) & flag);
}

// Gives nothing unless both members are present with the right type, so the caller can answer with
// an error instead of letting the JSON library throw. A fractional id is refused too.
static std::optional<std::pair<std::string, std::int64_t>> event_and_id(const json& args) {
  if (!args.is_object()) return std::nullopt;
  auto e = args.find("event");
  auto id = args.find("id");
  if (e == args.end() || !e->is_string() || id == args.end() || !id->is_number_integer())
    return std::nullopt;
  return std::make_pair(e->get<std::string>(), id->get<std::int64_t>());
}

// Nothing means that the name is unknown here, which the caller turns into a refusal; a known
// command with bad arguments returns a failure of its own.
static std::optional<CommandResult> run_builtin(BuiltinScope& s, const std::string& name, const json& args) {
  GtkWindow* w = s.window;
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(w));
  const AppConfig& c = s.context->config;

  if (name == "shell:app.name") return value(c.product_name);
  if (name == "shell:app.version") return value(c.version);
  if (name == "shell:app.identifier") return value(c.identifier);

  if (name == "shell:event.listen" || name == "shell:event.unlisten") {
    auto ev = event_and_id(args);
    if (!ev) return CommandResult::failure("event and id are required");
    // The ids form a set, so listening twice with the same id counts once, and removing an id that
    // is not there does nothing.
    if (name == "shell:event.listen") (*s.listeners)[ev->first].insert(ev->second);
    else (*s.listeners)[ev->first].erase(ev->second);
    return CommandResult::nothing();
  }
  if (name == "shell:event.emit") {
    if (!args.is_object() || !args.contains("event") || !args["event"].is_string())
      return CommandResult::failure("event is required");
    s.deliver(s.owner, args["event"].get<std::string>(), args.value("payload", json()));
    return CommandResult::nothing();
  }

  if (name == "shell:window.title") return value(gtk_window_get_title(w) ? gtk_window_get_title(w) : "");
  if (name == "shell:window.inner_size") {
    // The child's allocation leaves out the decorations drawn by GTK; without a child the window's
    // own allocation is used.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
    GtkAllocation a;
    gtk_widget_get_allocation(child ? child : GTK_WIDGET(w), &a);
    return value(size_of(a.width, a.height, scale));
  }
  if (name == "shell:window.outer_size") {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    GdkRectangle r{0, 0, 0, 0};
    if (gw) gdk_window_get_frame_extents(gw, &r);
    return value(size_of(r.width, r.height, scale));
  }
  if (name == "shell:window.inner_position" || name == "shell:window.outer_position") {
    GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
    // Stays at 0,0 when the window is not realized. The inner position is the origin of the window
    // itself, the outer one that of the frame around it.
    int x = 0, y = 0;
    if (gw && name == "shell:window.inner_position") gdk_window_get_origin(gw, &x, &y);
    if (gw && name == "shell:window.outer_position") gdk_window_get_root_origin(gw, &x, &y);
    return value(json{{"x", x * scale}, {"y", y * scale}});
  }
  if (name == "shell:window.scale_factor") return value(json(scale));
  if (name == "shell:window.is_maximized") return value(bool(gtk_window_is_maximized(w)));
  if (name == "shell:window.is_minimized") return value(has_state(w, GDK_WINDOW_STATE_ICONIFIED));
  if (name == "shell:window.is_fullscreen") return value(has_state(w, GDK_WINDOW_STATE_FULLSCREEN));
  if (name == "shell:window.is_focused") return value(bool(gtk_window_is_active(w)));
  if (name == "shell:window.is_decorated") return value(bool(gtk_window_get_decorated(w)));
  if (name == "shell:window.is_resizable") return value(bool(gtk_window_get_resizable(w)));
  if (name == "shell:window.is_visible") return value(bool(gtk_widget_get_visible(GTK_WIDGET(w))));
  if (name == "shell:window.destroy") {
    // Destroy after the answer has gone out, not inside the message handler.
    destroy_window_later(w);
    return CommandResult::nothing();
  }
  return std::nullopt;
}

void destroy_window_later(GtkWindow* window) {
  // A weak pointer: a request queued behind one that already destroyed the
  // window finds it gone instead of touching freed memory.
  auto* slot = new gpointer(window);
  g_object_add_weak_pointer(G_OBJECT(window), slot);
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* slot = static_cast<gpointer*>(data);
        if (*slot) {
          // Must come before the destruction: the slot is deleted just below, and a weak pointer
          // still registered would have GObject write to freed memory.
          g_object_remove_weak_pointer(G_OBJECT(*slot), slot);
          gtk_widget_destroy(GTK_WIDGET(*slot));
        }
        delete slot;
        return G_SOURCE_REMOVE;
      },
      slot);
}

/* The release the last check offered: the install fetches that one, so
** the page never names what gets downloaded. */
static std::mutex offered_lock;
// Guarded by offered_lock, since check threads write it while an install request reads it.
static std::optional<ReleaseInfo> offered;
static std::atomic<bool> installing{false};

/* The network must not hold up the window: the check runs on a thread of
** its own and answers when it is done. */
static void check_for_update_async(const AppContext& context, const Responder& answer) {
  // The context is captured by reference and the thread is detached, so the context must live as
  // long as the process may run checks. The responder is copied.
  std::thread([&context, answer] {
    auto r = check_for_update(context.config.updater, context.config.version);
    if (auto* err = std::get_if<UpdateCheckError>(&r)) return answer.answer(CommandResult::failure(err->text));
    // A successful check that finds no update clears the earlier offer, while a failed check has
    // returned above and leaves it standing.
    const auto& found = std::get<std::optional<ReleaseInfo>>(r);
    {
      std::lock_guard lock(offered_lock);
      offered = found;
    }
    answer.answer(found ? CommandResult::structured(update_info_json(*found)) : CommandResult::nothing());
  }).detach();
}

/* Hands one progress event to the page, on the main thread. */
static void deliver_later(const BuiltinScope& scope, json payload) {
  struct Job {
    void (*deliver)(void*, const std::string&, const json&);
    void* owner;
    json payload;
  };
  // Called from the download thread, this queues the job for the default main context. The last
  // argument frees the job once its source is done with.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        job->deliver(job->owner, "updater:download", job->payload);
        return G_SOURCE_REMOVE;
      },
      new Job{scope.deliver, scope.owner, std::move(payload)}, [](gpointer data) { delete static_cast<Job*>(data); });
}

/* Downloads, verifies and installs the offered release over the running
** program file, reporting progress as "updater:download" events. The page
** names the version it showed, so a newer check cannot swap what it installs. */
static void install_update_async(const BuiltinScope& scope, const json& args, const Responder& answer) {
  // A copy is taken so that the lock is not held during the download, and a later check cannot
  // alter the release being installed.
  std::optional<ReleaseInfo> release;
  {
    std::lock_guard lock(offered_lock);
    release = offered;
  }
  auto version = args.is_object() ? args.find("version") : args.end();
  // If the page showed 1.2.0 and a later check stored 1.3.0, the request for 1.2.0 is refused. A
  // missing version, or one that is not a string, fails the same way.
  if (!release || version == args.end() || *version != release->version)
    return answer.answer(CommandResult::failure("this version has not been offered to install"));
  auto program = running_program_path();
  if (!program) return answer.answer(CommandResult::failure("the running program file cannot be found"));
  // The exchange returns the old value, so of two competing requests only one sees false and goes
  // on. It comes after the other checks because their early returns would leave the flag set.
  if (installing.exchange(true)) return answer.answer(CommandResult::failure("an update is already being installed"));
  std::thread([scope, answer, release = std::move(*release), program = std::move(*program)] {
    DownloadEvents events{
        [&](std::optional<std::uint64_t> length) {
          // A length that is not known reaches the page as null.
          deliver_later(scope, {{"event", "Started"}, {"data", {{"contentLength", length ? json(*length) : json()}}}});
        },
        [&](std::size_t chunk) {
          deliver_later(scope, {{"event", "Progress"}, {"data", {{"chunkLength", chunk}}}});
        },
        [&] { deliver_later(scope, {{"event", "Finished"}}); },
    };
    auto err = download_and_install(scope.context->config.updater, release, program, events);
    // Cleared before the answer goes out, so that a page retrying at once after a failure is not
    // told that an install is still running.
    installing = false;
    answer.answer(err ? CommandResult::failure(err->text) : CommandResult::nothing());
  }).detach();
}

void call_builtin(BuiltinScope& scope, const std::string& window_label, const std::string& name,
                  const json& args, const Responder& answer) {
  // The grant is tested before any name is looked at, so the updater commands are covered too. The
  // refusal is the same text as for an unknown name below, so the page cannot tell the two cases
  // apart.
  if (!scope.context->grants.allows(name, window_label)) return answer.answer(CommandResult::failure(kBuiltinRefused));
  if (name == "shell:updater.check") return check_for_update_async(*scope.context, answer);
  if (name == "shell:updater.download_and_install") return install_update_async(scope, args, answer);
  auto r = run_builtin(scope, name, args);
  answer.answer(r ? std::move(*r) : CommandResult::failure(kBuiltinRefused));
}

}  // namespace kavelo
