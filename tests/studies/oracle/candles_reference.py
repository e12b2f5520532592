#!/usr/bin/env python3
# Writes candles_reference.inc: a fixed bar series in eighths (with a few filled holidays)
# and the candle-pattern code of every bar, classified here from the written rules alone.
# Run: python3 candles_reference.py > candles_reference.inc
import random
import struct


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


random.seed(20261218)
N = 400
opens, highs, lows, closes, volumes = [0.0], [0.0], [0.0], [0.0], [0]
price = 400  # in eighths
for i in range(1, N + 1):
    o = price + random.choice([-6, -3, -2, -1, 0, 0, 1, 2, 3, 6])
    shape = random.random()
    if shape < 0.12:
        c = o                      # doji
    elif shape < 0.2:
        c = int(round(closes[-1] * 8)) if i > 1 else o  # the previous close again
    else:
        c = o + random.choice([-12, -8, -5, -3, -2, -1, 1, 2, 3, 5, 8, 12])
    up = random.choice([0, 0, 1, 2, 4, 9])
    dn = random.choice([0, 0, 1, 2, 4, 9])
    h = max(o, c) + up
    l = min(o, c) - dn
    opens.append(f32(o / 8)); closes.append(f32(c / 8)); highs.append(f32(h / 8)); lows.append(f32(l / 8))
    volumes.append(-1 if i % 37 == 0 else 1000 + i)
    price = c + random.choice([-4, -2, 0, 2, 4])

TICK = 0.125
tol = f32(0.05) if TICK == 0.125 else f32(TICK)
code = [0] * (N + 1)
first_bar = 1


def sub(a, b):
    return f32(a - b)


def direction(i):
    H = highs[i - 10]; h = i - 10
    M = lows[i - 10]; m = i - 10
    for k in range(i - 9, i):
        if highs[k] >= H:
            H = highs[k]; h = k
        if lows[k] <= M:
            M = lows[k]; m = k
    d = 'up' if h > m else 'down' if m > h else 'none'
    return d, H, M


B1 = U1 = L1 = B2 = L2 = 0.0
for i in range(max(first_bar - 10, 11), N + 1):
    if volumes[i] < 0:
        continue
    o, h, l, c = opens[i], highs[i], lows[i], closes[i]
    B = sub(c, o)
    U = sub(h, max(o, c))
    L = sub(min(o, c), l)
    p, q = (i - 2, i - 3) if volumes[i - 1] < 0 else (i - 1, i - 2)
    prev = int(code[p])
    d, H, M = direction(i)
    up, down = d == 'up', d == 'down'
    x = 0
    # 1: opening beyond the previous range, closing inside its body
    if up and B1 > 0 and B < 0 and o > highs[p] and c > opens[p] and c < closes[p]:
        x = 6
    elif down and B1 < 0 and B > 0 and o < lows[p] and c > closes[p] and c < opens[p]:
        x = 5
    # 2: three-bar forms on the middle bar
    if opens[p] > closes[q] and o < closes[p] and B2 > 0 and abs(B2) > abs(f32(2 * B1)) and B < 0 and c < closes[q]:
        code[p] = 10 if B1 == 0 else 8
    elif opens[p] < closes[q] and o > closes[p] and B2 < 0 and abs(B2) > abs(f32(2 * B1)) and B > 0 and c > closes[q]:
        code[p] = 9 if B1 == 0 else 7
    # 3
    if x == 0 and c < closes[p] and closes[p] < closes[q] and B2 < 0 and B1 < 0 and B < 0 \
            and L < abs(B) and L1 < abs(B1) and L2 < abs(B2):
        x = 16
    # 4
    if x == 0 and B2 > 0 and B1 < 0 and B < 0 and lows[p] > highs[q] and abs(B1) < B2:
        x = 14
    # 5
    if x == 0:
        if B1 > 0 and B1 > abs(f32(2 * B)) and U > abs(f32(2 * B)) and L <= abs(B):
            x = 12
        elif B1 < 0 and abs(B1) > abs(f32(2 * B)) and L > abs(f32(2 * B)) and U <= abs(B):
            x = 11
    # 6
    if x == 0 and L > abs(f32(2 * B)) and L > f32(4 * U) and (U < abs(f32(B / 4)) or B <= tol):
        if prev <= 0:
            x = 1 if up else 2 if down else (1 if closes[p] < lows[q] else 2)
        elif prev == 2 and closes[p] < c:
            x = 2
        elif prev == 1 and closes[p] > c:
            x = 1
        else:
            x = 2 if prev % 2 == 1 else 1
    # 7
    if x == 0:
        if up and B1 > 0 and B < 0:
            if o < closes[p] and c > opens[p]:
                x = 26
            elif o > closes[p] and c < opens[p]:
                x = 4
        elif down and B1 < 0 and B > 0:
            if o > closes[p] and c < opens[p]:
                x = 13
            elif o < closes[p] and c > opens[p]:
                x = 3
    # 8
    if x == 0:
        if o == l and B > 0 and B > f32(3 * U):
            x = 19 if down else 0
        elif o == h and B < 0 and abs(B) > f32(3 * L):
            x = 20 if up else 0
        elif B > 0 and B1 < 0 and c == closes[p]:
            x = 17
        elif B < 0 and B1 > 0 and c == closes[p]:
            x = 18
        elif f32(o - tol) <= c <= f32(o + tol):
            x = 21
            if up and ((B1 > 0 and (B1 > f32(L1 + U1) or B2 > 0)) or c == l or o == l):
                x = 22
            if code[p] in (21, 22) and code[q] in (21, 22):
                if closes[p] > closes[q] and closes[p] > c:
                    x = 24
                elif closes[p] < closes[q] and closes[p] < c:
                    x = 23
    # 9
    if x == 1 and f32(H - h) < f32(l - M):
        x = 2
    elif x == 2 and f32(H - h) > f32(l - M):
        x = 1
    code[i] = x
    B2, L2 = B1, L1
    B1, U1, L1 = B, U, L


def row(v):
    items = [repr(float(x)) + 'f' if isinstance(x, float) else str(x) for x in v]
    lines = [', '.join(items[k:k + 12]) for k in range(0, len(items), 12)]
    return '\n    ' + ',\n    '.join(lines) + '\n'


print('// Generated by candles_reference.py: bars 0..%d (entry 0 unused) and their codes.' % N)
print('constexpr int kCandleBars = %d;' % N)
print('constexpr float kCandleTick = %sf;' % TICK)
for name, values in (('kCandleOpen', opens), ('kCandleHigh', highs), ('kCandleLow', lows), ('kCandleClose', closes)):
    print('const float %s[] = {%s};' % (name, row(values)))
print('const int kCandleVolume[] = {%s};' % row(volumes))
print('const int kCandleCode[] = {%s};' % row(code))
