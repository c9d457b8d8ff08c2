/*
** The GTK 3 / WebKitGTK backend of the shell: the window "main", its web
** view, the bridge's message handler, navigation policy and automation.
**
** Invariants:
**   - Calls are accepted only while the view shows the program's own page;
**     navigation away from that origin is refused.
**   - Every call is answered exactly once, with an envelope
**     {"ok":true,"value":V} or {"ok":false,"error":TEXT}, and always on the
**     main thread, whichever thread produced the answer.
*/
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include "address_rule.hpp"
#include "asset_scheme.hpp"
#include "bridge_script.hpp"
#include "builtins.hpp"
#include "dialog_hook.hpp"
#include "envelope.hpp"
#include "../lib/command_worker.hpp"
#include "../lib/dispatcher.hpp"
#include "../lib/fatal.hpp"
#include "../lib/instance_lock.hpp"
#include "opener.hpp"
#include "print.hpp"
#include "process.hpp"
#include "../lib/data_paths.hpp"
#include "shell.hpp"

namespace kavelo {

namespace {

class GtkAppHandle final : public AppHandle {
 public:
  std::optional<std::filesystem::path> app_data_dir() const override { return default_app_data_dir(); }
  std::optional<std::filesystem::path> resource_dir() const override { return program_folder(); }
  std::optional<int> claim_data_folder(const std::filesystem::path& folder) override;
  bool hold_data_folder(const std::filesystem::path& folder) override { return instance.hold(folder); }
  void restart() override;
  std::optional<std::string> show_dialog(const DialogRequest& request) override;

  InstanceLock instance{take_handed_on()};
  // The desktop's token for this start, passed on should another program
  // show its window instead, so that the desktop lets it come to the front.
  std::string startup_id;
};

struct Shell {
  const AppContext* context = nullptr;
  ShellHooks hooks;
  ShellOptions options;
  SharedState state;
  GtkAppHandle app;
  std::string label;
  std::string origin;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  std::map<std::string, std::set<std::int64_t>> listeners;
  bool restart_requested = false;
  guint present_watch = 0;
  // The page's commands run here, off the event loop, while the window is up.
  std::unique_ptr<CommandWorker> commands;
};

Shell& shell() {
  static Shell s;  // lives until the process ends, as the callbacks expect
  return s;
}

/* The window goes first; run_shell starts the program again once the
** event loop has ended. */
void GtkAppHandle::restart() {
  // Asked from the commands' thread: the window belongs to the event loop.
  g_idle_add(
      [](gpointer) -> gboolean {
        Shell& s = shell();
        s.restart_requested = true;
        destroy_window_later(GTK_WINDOW(s.window));
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

constexpr const char* kNotAnswering =
    "البرنامج يعمل بالفعل على مجلد البيانات هذا لكنه لا يستجيب. انتظر قليلاً ثم أعد المحاولة، أو أغلق نافذته.";

std::optional<int> GtkAppHandle::claim_data_folder(const std::filesystem::path& folder) {
  switch (instance.claim(folder, startup_id, kPresentPatience)) {
    case InstanceLock::Claim::ours:
      return std::nullopt;
    case InstanceLock::Claim::presented:
      return 0;
    case InstanceLock::Claim::no_answer:
      break;
  }
  std::fprintf(stderr, "%s\n", kNotAnswering);
  GtkWidget* d = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s",
                                        kNotAnswering);
  gtk_window_set_title(GTK_WINDOW(d), shell().context->config.windows.front().title.c_str());
  gtk_dialog_run(GTK_DIALOG(d));
  gtk_widget_destroy(d);
  return 1;
}

/* A later start on the same data folder asks for the window. */
gboolean on_present_message(gint connection, GIOCondition, gpointer data) {
  auto* s = static_cast<Shell*>(data);
  if (auto token = read_present_request(connection)) {
    GtkWindow* w = GTK_WINDOW(s->window);
    if (!token->empty()) gtk_window_set_startup_id(w, token->c_str());
    gtk_window_present(w);
    confirm_presented(connection);
  }
  close(connection);
  return G_SOURCE_REMOVE;
}

gboolean on_present_request(gint listener, GIOCondition, gpointer data) {
  for (int c; (c = accept_present_request(listener)) >= 0;)
    g_unix_fd_add(c, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_present_message, data);
  return G_SOURCE_CONTINUE;
}

struct DialogJob {
  const DialogRequest* request;
  std::promise<std::optional<std::string>> chosen;
};

void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = f;
      g_free(f);
    }
  }
  g_object_unref(dialog);
  job->chosen.set_value(std::move(path));
}

/* Runs on the event-loop thread: shows the dialog without waiting for it. */
gboolean open_dialog(gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  const DialogRequest& r = *job->request;
  GtkFileChooserAction action = r.kind == DialogRequest::Kind::pick_folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                : r.kind == DialogRequest::Kind::save_file ? GTK_FILE_CHOOSER_ACTION_SAVE
                                                                           : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* d =
      gtk_file_chooser_native_new(r.title.c_str(), GTK_WINDOW(shell().window), action, nullptr, nullptr);
  for (const auto& f : r.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(d), filter);  // takes the filter
  }
  if (r.kind == DialogRequest::Kind::save_file) {
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), r.default_name.c_str());
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(d), TRUE);
  }
  g_signal_connect(d, "response", G_CALLBACK(on_dialog_response), job);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(d), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(d));
  return G_SOURCE_REMOVE;
}

std::optional<std::string> GtkAppHandle::show_dialog(const DialogRequest& request) {
  if (dialog_hook_active()) return answer_dialog_from_hook(request);
  DialogJob job{&request, {}};
  auto chosen = job.chosen.get_future();
  g_main_context_invoke(nullptr, open_dialog, &job);
  return chosen.get();
}

bool is_own_page(const Shell& s, const char* uri) {
  return uri && std::string_view(uri).rfind(s.origin, 0) == 0;
}

void deliver_event(void* owner, const std::string& event, const nlohmann::json& payload) {
  auto* s = static_cast<Shell*>(owner);
  std::string script = "window.__kaveloDeliver(" + to_js(event) + "," + to_js(payload) + ")";
  webkit_web_view_evaluate_javascript(s->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

/* A pending reply; answering it hands the envelope to the main thread. */
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* js;
};

void send_envelope(PendingReply* p, std::string envelope) {
  struct Job {
    PendingReply* p;
    std::string text;
  };
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        JSCValue* v = jsc_value_new_string(job->p->js, job->text.c_str());
        webkit_script_message_reply_return_value(job->p->reply, v);
        g_object_unref(v);
        return G_SOURCE_REMOVE;
      },
      new Job{p, std::move(envelope)},
      [](gpointer data) {
        auto* job = static_cast<Job*>(data);
        webkit_script_message_reply_unref(job->p->reply);
        g_object_unref(job->p->js);
        delete job->p;
        delete job;
      });
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* s = static_cast<Shell*>(data);
  auto* pending = new PendingReply{webkit_script_message_reply_ref(reply),
                                   JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))};
  auto answer = [pending](const CommandResult& r) { send_envelope(pending, envelope_of(r)); };

  if (!is_own_page(*s, webkit_web_view_get_uri(s->view))) {
    answer(CommandResult::failure("call refused: not the program's own page"));
    return TRUE;
  }
  // As bytes with their length: a C string would end the call at a NUL.
  std::string text;
  if (GBytes* bytes = jsc_value_is_string(value) ? jsc_value_to_string_as_bytes(value) : nullptr) {
    gsize size = 0;
    const void* data = g_bytes_get_data(bytes, &size);
    if (data) text.assign(static_cast<const char*>(data), size);
    g_bytes_unref(bytes);
  }

  std::string error;
  auto call = parse_call(text, error);
  if (!call) {
    answer(CommandResult::failure(error));
    return TRUE;
  }
  if (call->name.rfind(kBuiltinPrefix, 0) == 0) {
    BuiltinScope scope{s->context, GTK_WINDOW(s->window), &s->listeners, deliver_event, s};
    const auto* args = std::get_if<nlohmann::json>(&call->arguments);
    call_builtin(scope, s->label, call->name, args ? *args : nlohmann::json(), Responder(answer));
    return TRUE;
  }
  s->commands->post([s, answer, call = std::move(*call)]() mutable {
    std::string name = call.name;
    CommandRequest request{std::move(call.name), std::move(call.arguments), &s->app, Responder(answer)};
    if (!s->hooks.handler(s->state, std::move(request))) answer(CommandResult::failure(command_not_found(name)));
  });
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* s = static_cast<Shell*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Links with target "_blank" never open a second window: an address
    // the opener rule accepts goes to the system's handler instead.
    if (uri && opener_accepts(uri)) open_with_system(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (is_own_page(*s, uri)) webkit_policy_decision_use(decision);
  else webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* s = static_cast<Shell*>(data);
  auto it = s->listeners.find("window:close-requested");
  if (it == s->listeners.end() || it->second.empty()) return FALSE;
  // The page decides: its listeners may prevent the close, else the
  // bridge script destroys the window.
  deliver_event(s, "window:close-requested", nullptr);
  return TRUE;
}

/* Under automation the page hands over a copy of itself to print. */
void on_print_copy(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* s = static_cast<Shell*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  const char* uri = webkit_web_view_get_uri(s->view);
  if (!is_own_page(*s, uri) || !jsc_value_is_string(value)) return;
  gchar* html = jsc_value_to_string(value);
  print_document_copy(s->view, GTK_WINDOW(s->window), html, uri);
  g_free(html);
}

WebKitWebView* on_automation_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* s = static_cast<Shell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "kavelo-pro");
  auto v = s->context->package.version;
  webkit_application_info_set_version(info, guint64(v.major), guint64(v.minor), guint64(v.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), s);
}

/* Every size at once, so the desktop picks the one it draws (title bar, task switcher, dock). */
void set_window_icons(GtkWindow* w, std::span<const WindowIcon> icons) {
  GList* list = nullptr;
  for (const WindowIcon& icon : icons)
    list = g_list_append(list, gdk_pixbuf_new_from_data(icon.rgba, GDK_COLORSPACE_RGB, TRUE, 8, icon.side, icon.side,
                                                        icon.side * 4, nullptr, nullptr));
  gtk_window_set_icon_list(w, list);
  g_list_free_full(list, g_object_unref);
}

void build_window(Shell& s, const WindowSettings& ws) {
  WebKitWebContext* web = webkit_web_context_get_default();
  register_asset_scheme(web, s.context->assets);
  if (s.options.automation) {
    webkit_web_context_set_automation_allowed(web, TRUE);
    g_signal_connect(web, "automation-started", G_CALLBACK(on_automation_started), &s);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                                    nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-with-reply-received::kavelo", G_CALLBACK(on_message), &s);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "kavelo", nullptr);
  if (s.options.automation) {
    WebKitUserScript* print_copy =
        webkit_user_script_new(kPrintCopyScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, print_copy);
    webkit_user_script_unref(print_copy);
    g_signal_connect(content, (std::string("script-message-received::") + kPrintCopyHandler).c_str(),
                     G_CALLBACK(on_print_copy), &s);
    webkit_user_content_manager_register_script_message_handler(content, kPrintCopyHandler);
  }

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);

  s.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "user-content-manager",
                                        content, "settings", settings, "is-controlled-by-automation",
                                        gboolean(s.options.automation), nullptr));
  g_object_unref(content);
  g_object_unref(settings);
  g_signal_connect(s.view, "decide-policy", G_CALLBACK(on_decide_policy), &s);

  s.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(s.window);
  gtk_window_set_title(w, ws.title.c_str());
  gtk_window_set_default_size(w, int(ws.width), int(ws.height));
  GdkGeometry limits{};
  limits.min_width = int(ws.min_width);
  limits.min_height = int(ws.min_height);
  gtk_window_set_geometry_hints(w, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(w, ws.resizable);
  gtk_window_set_decorated(w, ws.decorated);
  set_window_icons(w, s.context->icons);
  gtk_container_add(GTK_CONTAINER(s.window), GTK_WIDGET(s.view));
  attach_printing(s.view, w);
  g_signal_connect(s.window, "delete-event", G_CALLBACK(on_delete), &s);
  g_signal_connect(s.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
}

}  // namespace

ShellOptions parse_shell_options(int argc, char** argv) {
  ShellOptions o;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--automation") o.automation = true;
  return o;
}

int run_shell(int argc, char** argv, const AppContext& context, ShellHooks hooks) {
  // First of all: it takes over what a restart handed on, before anything
  // else could start a program that would inherit it.
  Shell& s = shell();
  remember_command_line(argc, argv);
  // Read before GTK takes it from the environment.
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
    if (const char* token = g_getenv(name); token && s.app.startup_id.empty()) s.app.startup_id = token;
  // The desktop entry's id names the window, so that docks match the two:
  // Wayland's app_id is the program name, X11's WM_CLASS the name and the
  // class (which GTK's start-up would otherwise derive, capitalised).
  g_set_prgname(context.config.identifier.c_str());
  if (!gtk_init_check(&argc, &argv)) fatal("running the application failed", "no display could be opened");
  gdk_set_program_class(context.config.identifier.c_str());
  s.context = &context;
  s.hooks = std::move(hooks);
  s.options = parse_shell_options(argc, argv);
  const WindowSettings& ws = context.config.windows.front();
  s.label = ws.label;
#ifdef KAVELO_DEV_SERVER
  s.origin = context.config.dev_url;
  std::string start = s.origin;
#else
  s.origin = kAssetOrigin;
  std::string start = s.origin + ws.page;
#endif

  // A program already running on the data folder has been asked for its
  // window instead: this start ends having built and opened nothing.
  if (auto status = s.hooks.setup(s.app, s.state)) return *status;
  build_window(s, ws);
  if (s.app.instance.listener() >= 0)
    s.present_watch = g_unix_fd_add(s.app.instance.listener(), G_IO_IN, on_present_request, &s);
  s.commands = std::make_unique<CommandWorker>();
  webkit_web_view_load_uri(s.view, start.c_str());
  gtk_widget_show_all(s.window);
  gtk_main();
  // What the page sent before the window went is still carried out.
  s.commands.reset();
  if (s.restart_requested) {
    // The new program gets this one's locks and this one keeps them until
    // it ends, so the data folder is never free in between (instance_lock.hpp).
    if (s.present_watch) g_source_remove(s.present_watch);
    if (auto err = start_again(s.app.instance.hand_on())) fatal("restarting the application failed", *err);
  }
  return 0;
}

}  // namespace kavelo
