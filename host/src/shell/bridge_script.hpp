/*
** The user script injected at document start into the program's own page.
** It defines window.hostBridge: invoke(name, args) posts the call to the
** host and resolves with the value, or rejects with the plain error text
** (invokeJson: the same, with a JSON document parsed);
** listen/unlisten/emit carry the shell's events, the window's close request
** among them. Only the top frame gets it.
*/
#pragma once

namespace kavelo {

inline constexpr const char* kBridgeScript = R"JS((() => {
  const handler = window.webkit.messageHandlers.kavelo;
  const listeners = new Map();
  let nextId = 1;

  function toMessage(cmd, args) {
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) {
      const view = args instanceof ArrayBuffer ? new Uint8Array(args)
        : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
      return JSON.stringify({ cmd, bytes: Array.from(view) });
    }
    return JSON.stringify({ cmd, args: args === undefined ? {} : args });
  }

  // A JSON document comes as its own text behind a fixed prefix: invoke
  // answers that text, invokeJson parses it, and nothing parses it twice.
  const documentPrefix = '{"ok":true,"json":';

  async function call(cmd, args, parseDocument) {
    let message;
    try {
      message = toMessage(cmd, args);
    } catch (e) {
      throw String(e);
    }
    const text = await handler.postMessage(message);
    if (text.startsWith(documentPrefix)) {
      const document = text.slice(documentPrefix.length, -1);
      return parseDocument ? JSON.parse(document) : document;
    }
    const reply = JSON.parse(text);
    if (reply.ok) return reply.value;
    throw reply.error;
  }

  const invoke = (cmd, args) => call(cmd, args, false);
  const invokeJson = (cmd, args) => call(cmd, args, true);

  async function listen(event, callback) {
    const id = nextId++;
    let forEvent = listeners.get(event);
    if (!forEvent) listeners.set(event, (forEvent = new Map()));
    forEvent.set(id, callback);
    await invoke("shell:event.listen", { event, id });
    return id;
  }

  async function unlisten(event, id) {
    listeners.get(event)?.delete(id);
    await invoke("shell:event.unlisten", { event, id });
  }

  function emit(event, payload) {
    return invoke("shell:event.emit", { event, payload: payload === undefined ? null : payload });
  }

  // The host delivers events here. A close request that no listener
  // prevents ends with the window's destruction.
  async function deliver(event, payload) {
    let prevented = false;
    const e = { event, payload, preventDefault() { prevented = true; } };
    for (const callback of [...(listeners.get(event)?.values() ?? [])]) {
      try { await callback(e); } catch (err) { console.error(err); }
    }
    if (event === "window:close-requested" && !prevented) await invoke("shell:window.destroy", {});
  }

  Object.defineProperty(window, "__kaveloDeliver", { value: deliver });
  Object.defineProperty(window, "hostBridge", {
    value: Object.freeze({ invoke, invokeJson, listen, unlisten, emit }),
  });
})();)JS";

}  // namespace kavelo
