"""An echo server on Debian's python3-websockets, a WebSocket peer written by nobody here.

Prints its port, echoes every message (compressed when per-message deflate was negotiated) and
ends when its standard input closes. Arguments: [CERT KEY] for TLS.
"""
import asyncio
import ssl
import sys

import websockets


async def echo(websocket, path=None):
    async for message in websocket:
        await websocket.send(message)


async def main():
    context = None
    if len(sys.argv) == 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
    async with websockets.serve(echo, "127.0.0.1", 0, ssl=context, subprotocols=["v12.stomp"],
                                compression="deflate", max_size=2**25) as server:
        print(server.sockets[0].getsockname()[1], flush=True)
        await asyncio.get_running_loop().run_in_executor(None, sys.stdin.read)


asyncio.run(main())
