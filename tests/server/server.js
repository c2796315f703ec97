#!/usr/bin/env node
// Scriptable stand-in for the sync server, driven by the client tests.
//
//   node server.js --port <n> [--ping-interval ms] [--ping-timeout ms]
//
// Prints "LISTENING <port>" once ready. Socket.IO lives on /vendaro/socket.io
// and accepts any namespace; REST calls under /api/v1 are answered from
// fixtures and recorded; /__control/... lets a test set all of that up.
//
// Payloads that reach a client are written as raw JSON text and recorded
// bodies are kept as raw text too: tests use 19-digit ids, which a
// JSON.parse/stringify round trip would corrupt.
"use strict";

const http = require("http");
const { Server } = require("socket.io");

function parseArgs(argv) {
    const out = { port: 0, pingInterval: 25000, pingTimeout: 20000 };
    for (let i = 0; i < argv.length; i++) {
        const next = () => Number(argv[++i]);
        switch (argv[i]) {
        case "--port": out.port = next(); break;
        case "--ping-interval": out.pingInterval = next(); break;
        case "--ping-timeout": out.pingTimeout = next(); break;
        default:
            console.error(`unknown argument ${argv[i]}`);
            process.exit(2);
        }
    }
    return out;
}

const args = parseArgs(process.argv.slice(2));

// --- state ------------------------------------------------------------------

let fixtures = new Map(); // "METHOD path" -> fixture
let requests = [];
let scripts = new Map(); // ns + "\0" + event -> { replies, next }
let refusals = new Map(); // ns -> message
let frames = [];
let stats = { pongs: 0, connections: 0 };
const liveSockets = new Set(); // connected namespace sockets
const hanging = new Set(); // REST responses deliberately never answered

function reset() {
    fixtures = new Map();
    requests = [];
    scripts = new Map();
    refusals = new Map();
    frames = [];
    stats = { pongs: 0, connections: 0 };
    for (const res of hanging) res.destroy();
    hanging.clear();
}

// --- http helpers -------------------------------------------------------------

function sendRaw(res, status, text) {
    res.writeHead(status, {
        "Content-Type": "application/json; charset=utf-8",
        "Content-Length": Buffer.byteLength(text),
    });
    res.end(text);
}

function sendJson(res, status, value) {
    sendRaw(res, status, JSON.stringify(value));
}

function readBody(req) {
    return new Promise((resolve, reject) => {
        const chunks = [];
        req.on("data", (c) => chunks.push(c));
        req.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
        req.on("error", reject);
    });
}

function tryParse(text) {
    if (!text) return null;
    try {
        return JSON.parse(text);
    } catch {
        return text;
    }
}

// --- REST fixtures ----------------------------------------------------------

async function handleApi(req, res) {
    const bodyText = await readBody(req);
    const headers = {};
    for (const [k, v] of Object.entries(req.headers)) headers[k.toLowerCase()] = v;
    requests.push({ method: req.method, path: req.url, headers, bodyText, body: tryParse(bodyText) });

    const fixture = fixtures.get(`${req.method} ${req.url}`);
    if (!fixture) return sendJson(res, 404, { success: false, message: "Not found" });
    if (fixture.hang) {
        hanging.add(res);
        res.on("close", () => hanging.delete(res));
        return;
    }
    const answer = () => {
        if (fixture.requireCookie !== undefined && fixture.requireCookie !== null
            && (req.headers.cookie || "") !== fixture.requireCookie) {
            return sendJson(res, 401, { success: false, message: "Unauthorized" });
        }
        sendRaw(res, fixture.status || 200, fixture.bodyText ?? "");
    };
    if (fixture.delayMs > 0) setTimeout(answer, fixture.delayMs);
    else answer();
}

// --- control routes -----------------------------------------------------------

function nsPrefix(ns) {
    return ns === "/" ? "" : `${ns},`;
}

function pushRaw(ns, event, payloadText) {
    let n = 0;
    for (const s of liveSockets) {
        if (s.nsp.name !== ns || !s.connected) continue;
        s.conn.write(`2${nsPrefix(ns)}[${JSON.stringify(event)},${payloadText}]`);
        n++;
    }
    return n;
}

async function handleControl(req, res) {
    const route = req.url.replace(/\?.*$/, "");
    const text = await readBody(req);
    let body = {};
    if (text) {
        try {
            body = JSON.parse(text);
        } catch (e) {
            return sendJson(res, 400, { error: `bad JSON: ${e.message}` });
        }
    }
    switch (`${req.method} ${route}`) {
    case "POST /__control/reset":
        reset();
        return sendJson(res, 200, { ok: true });
    case "POST /__control/rest":
        fixtures.set(`${String(body.method).toUpperCase()} ${body.path}`, {
            status: body.status,
            bodyText: body.bodyText,
            delayMs: body.delayMs || 0,
            hang: !!body.hang,
            requireCookie: body.requireCookie || null,
        });
        return sendJson(res, 200, { ok: true });
    case "GET /__control/requests":
        return sendJson(res, 200, requests);
    case "POST /__control/script":
        scripts.set(`${body.namespace}\0${body.event}`, { replies: body.replies || [], next: 0 });
        return sendJson(res, 200, { ok: true });
    case "POST /__control/refuse":
        refusals.set(body.namespace, body.message);
        return sendJson(res, 200, { ok: true });
    case "GET /__control/frames":
        return sendJson(res, 200, frames);
    case "GET /__control/stats":
        return sendJson(res, 200, stats);
    case "POST /__control/push":
        return sendJson(res, 200, { sockets: pushRaw(body.namespace, body.event, body.payloadText ?? "null") });
    case "POST /__control/burst": { // many pushes written back to back
        let sockets = 0;
        for (const text of body.payloadTexts || []) sockets = pushRaw(body.namespace, body.event, text);
        return sendJson(res, 200, { sockets });
    }
    case "POST /__control/stop":
        sendJson(res, 200, { ok: true });
        res.on("finish", shutdown);
        return;
    default:
        return sendJson(res, 404, { error: "unknown control route" });
    }
}

const httpServer = http.createServer((req, res) => {
    const handler = req.url.startsWith("/__control/") ? handleControl
        : req.url.startsWith("/api/v1") ? handleApi : null;
    if (!handler) return sendJson(res, 404, { success: false, message: "Not found" });
    handler(req, res).catch((e) => {
        if (!res.headersSent) sendJson(res, 500, { error: String(e) });
    });
});

// --- Socket.IO --------------------------------------------------------------

const io = new Server(httpServer, {
    path: "/vendaro/socket.io",
    transports: ["polling", "websocket"],
    pingInterval: args.pingInterval,
    pingTimeout: args.pingTimeout,
    maxHttpBufferSize: 1e8,
    serveClient: false,
});

// Splits a Socket.IO packet as it came off the wire ("2/user,12[...]", the
// engine's leading "4" already stripped) keeping the payload as raw text.
function splitPacket(data) {
    const type = Number(data[0]);
    let i = 1;
    if (type === 5 || type === 6) { // binary: skip the attachment count
        const dash = data.indexOf("-", i);
        i = dash < 0 ? data.length : dash + 1;
    }
    let ns = "/";
    if (data[i] === "/") {
        const comma = data.indexOf(",", i);
        const end = comma < 0 ? data.length : comma;
        ns = data.slice(i, end);
        i = comma < 0 ? data.length : comma + 1;
    }
    let idText = "";
    while (i < data.length && data[i] >= "0" && data[i] <= "9") idText += data[i++];
    return { type, ns, id: idText === "" ? null : idText, payloadText: data.slice(i) };
}

function socketFor(conn, ns) {
    for (const s of liveSockets) {
        if (s.conn === conn && s.nsp.name === ns && s.connected) return s;
    }
    return null;
}

function runScript(socket, conn, packet, event) {
    const script = scripts.get(`${packet.ns}\0${event}`);
    if (!script || script.replies.length === 0) return;
    const reply = script.replies[Math.min(script.next, script.replies.length - 1)];
    script.next++;
    const act = () => {
        if (!socket.connected) return;
        switch (reply.mode) {
        case "reply": // "times": the same reply written that often, back to back
            for (let n = 0; n < (reply.times || 1); n++)
                conn.write(`2${nsPrefix(packet.ns)}[${JSON.stringify(reply.event)},${reply.payloadText ?? "null"}]`);
            break;
        case "ack":
            if (packet.id !== null) conn.write(`3${nsPrefix(packet.ns)}${packet.id}[${reply.payloadText ?? "null"}]`);
            break;
        case "disconnect":
            socket.disconnect(true);
            break;
        default: // "silence"
            break;
        }
    };
    if (reply.delayMs > 0) setTimeout(act, reply.delayMs);
    else act();
}

io.engine.on("connection", (conn) => {
    stats.connections++;
    conn.on("packet", (p) => {
        if (p.type === "pong") {
            stats.pongs++;
            return;
        }
        if (p.type !== "message" || typeof p.data !== "string" || p.data.length === 0) return;
        const packet = splitPacket(p.data);
        if (packet.type !== 2 && packet.type !== 3) return;
        let event = null;
        if (packet.type === 2) {
            try {
                const parsed = JSON.parse(packet.payloadText);
                event = Array.isArray(parsed) ? String(parsed[0]) : null;
            } catch {
                return;
            }
        }
        frames.push({
            t: Date.now(),
            namespace: packet.ns,
            type: packet.type === 2 ? "event" : "ack",
            event,
            argsText: argsAfterName(packet.payloadText, packet.type),
            hasAck: packet.type === 2 && packet.id !== null,
        });
        if (packet.type !== 2) return;
        const socket = socketFor(conn, packet.ns);
        if (socket) runScript(socket, conn, packet, event);
    });
});

// The event's arguments as the raw text of a JSON array, the name taken out.
function argsAfterName(payloadText, type) {
    if (type !== 2) return payloadText;
    // Skip the leading '[' and the quoted name, then a comma if arguments follow.
    let i = payloadText.indexOf("[") + 1;
    while (/\s/.test(payloadText[i])) i++;
    if (payloadText[i] === "\"") {
        i++;
        while (i < payloadText.length && payloadText[i] !== "\"") i += payloadText[i] === "\\" ? 2 : 1;
        i++;
    }
    while (/\s/.test(payloadText[i])) i++;
    if (payloadText[i] === ",") i++;
    return `[${payloadText.slice(i)}`;
}

function setupNamespace(nsp) {
    nsp.use((socket, next) => {
        const message = refusals.get(socket.nsp.name);
        if (message !== undefined) next(new Error(message));
        else next();
    });
    nsp.on("connection", (socket) => {
        liveSockets.add(socket);
        frames.push({
            t: Date.now(), namespace: socket.nsp.name, type: "connect", id: socket.id, auth: socket.handshake.auth || {},
        });
        socket.on("disconnect", (reason) => {
            liveSockets.delete(socket);
            frames.push({ t: Date.now(), namespace: socket.nsp.name, type: "disconnect", id: socket.id, reason });
        });
    });
}

setupNamespace(io.of("/"));
setupNamespace(io.of(/^\/.*$/));

// --- lifecycle --------------------------------------------------------------

let stopping = false;
function shutdown() {
    if (stopping) return;
    stopping = true;
    for (const res of hanging) res.destroy();
    io.close();
    httpServer.closeAllConnections?.();
    // Exit even if a connection lingers.
    setTimeout(() => process.exit(0), 200).unref();
    httpServer.close(() => process.exit(0));
}

process.on("SIGTERM", shutdown);
process.on("SIGINT", shutdown);
// The test process holds our stdin: when it goes away, so do we.
process.stdin.on("end", shutdown);
process.stdin.on("close", shutdown);
process.stdin.on("error", shutdown);
process.stdin.resume();

httpServer.listen(args.port, "127.0.0.1", () => {
    process.stdout.write(`LISTENING ${httpServer.address().port}\n`);
});
