# Draws the three language flags and the default shop icon as small PNGs:
#   python3 assets/draw_images.py assets/images [with-icon]
import struct, zlib, math, sys, os
W, H, S = 60, 40, 4  # size and supersampling

def png(path, w, h, px):
    raw = b''.join(b'\x00' + bytes(v for p in px[y*w:(y+1)*w] for v in p) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

def render(w, h, colour_at):
    out = []
    for y in range(h):
        for x in range(w):
            acc = [0, 0, 0, 0]
            for sy in range(S):
                for sx in range(S):
                    c = colour_at((x + (sx + .5) / S) / w, (y + (sy + .5) / S) / h)
                    for i in range(4): acc[i] += c[i]
            out.append(tuple(round(v / (S * S)) for v in acc))
    return out

def hexc(s, a=255): return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)

BLUE, RED, WHITE = hexc('012169'), hexc('C8102E'), hexc('FFFFFF')
def uk(u, v):
    x, y = u * 60, v * 30 if False else v * 40
    # distance to the two diagonals of the 60x40 box
    d1 = abs(40 * x - 60 * y) / math.hypot(40, 60)
    d2 = abs(40 * (60 - x) - 60 * y) / math.hypot(40, 60)
    cx, cy = abs(x - 30), abs(y - 20)
    if cx < 3.5 or cy < 3.5: return RED
    if cx < 6 or cy < 6: return WHITE
    if min(d1, d2) < 2: return RED
    if min(d1, d2) < 4.5: return WHITE
    return BLUE

def afghanistan(u, v):
    return hexc('000000') if u < 1/3 else (hexc('D32011') if u < 2/3 else hexc('007A36'))

def ksa(u, v):
    x, y = u * 60, v * 40
    green = hexc('006C35')
    # a line of script and a sword below it, in white
    if 14 < x < 46 and 12 < y < 20 and (int(x) % 4 != 0 or 15 < y < 17): return WHITE
    if 15 < x < 45 and 25 < y < 27: return WHITE
    if 42 < x < 45 and 23 < y < 29: return WHITE
    return green

TEAL = hexc('047C73')
def shop_icon(u, v):
    x, y = u * 64, v * 64
    r = 12
    inside = True
    for cx, cy in ((r, r), (64 - r, r), (r, 64 - r), (64 - r, 64 - r)):
        if (x < r or x > 64 - r) and (y < r or y > 64 - r) and math.hypot(x - cx, y - cy) > r and \
           abs(x - cx) <= r and abs(y - cy) <= r:
            inside = False
    if not inside: return (0, 0, 0, 0)
    # a white storefront: awning, body and door
    if 14 < x < 50 and 18 < y < 28: return WHITE if int((x - 14) / 6) % 2 == 0 else hexc('D9F2EF')
    if 17 < x < 47 and 28 <= y < 48 and not (27 < x < 37 and 34 < y < 48): return WHITE
    return TEAL

out = sys.argv[1]
png(os.path.join(out, 'english.png'), W, H, render(W, H, uk))
png(os.path.join(out, 'pashto.png'), W, H, render(W, H, afghanistan))
png(os.path.join(out, 'ksa.png'), W, H, render(W, H, ksa))
if len(sys.argv) > 2:
    png(os.path.join(out, 'defaulticon.png'), 64, 64, render(64, 64, shop_icon))
