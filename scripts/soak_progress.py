#!/usr/bin/env python3
"""Soak of the saved game: the bot plays headless at full speed for MINUTES of game time, and the
run is SIGKILLed and restarted at KILLS random moments. After every kill and at the end the store
must pass SQLite's integrity check, the stored money must match its digest (MD5 of the decimal
text + salt, computed here), and every key seen after an earlier kill must still be there.

    scripts/soak_progress.py [--zarnet build/asan/app/zarnet] [--minutes 30] [--kills 20] [--seed N]

Long: not run by CI. Exit 0 when every check held."""
import argparse, hashlib, os, random, signal, sqlite3, subprocess, sys, tempfile, time, json

SALT = "Kt7vQm2xRa"          # the game's fixed integrity salt
DIGEST_KEY = "Pz4nW8cLhE"    # the game's fixed key of the money digest
FPS = 60                     # the headless clock's frames per game second


def check(path, seen):
    """Returns (problems, keys) of the store at path; seen: keys that must still be there."""
    problems = []
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        ok = db.execute("PRAGMA integrity_check").fetchone()[0]
        if ok != "ok":
            problems.append(f"integrity_check: {ok}")
        rows = dict(db.execute("SELECT key, value FROM prefs").fetchall())
    finally:
        db.close()
    if "money" in rows:
        want = hashlib.md5((str(rows["money"]) + SALT).encode()).hexdigest()
        if rows.get(DIGEST_KEY) != want:
            problems.append(f"money {rows['money']} fails its digest")
    missing = sorted(seen - rows.keys())
    if missing:
        problems.append(f"keys lost: {missing[:8]}")
    return problems, set(rows.keys())


def run(zarnet, prefs, frames, stats=None):
    args = [zarnet, "--headless", "--bot", "--frames", str(frames), "--prefs", prefs]
    if stats:
        args += ["--stats", stats]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zarnet", default="build/asan/app/zarnet")
    ap.add_argument("--minutes", type=float, default=30)
    ap.add_argument("--kills", type=int, default=20)
    ap.add_argument("--seed", type=int, default=20261224)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    total = int(a.minutes * 60 * FPS)
    work = tempfile.mkdtemp(prefix="zn-soak-")
    prefs = os.path.join(work, "prefs.sqlite")

    # Calibration: a short clean run gives start-up time and frames per wall second.
    t0 = time.monotonic()
    p = run(a.zarnet, prefs, 600)
    if p.wait() != 0:
        print("calibration run failed:", p.stderr.read().decode()[-400:])
        return 1
    wall = time.monotonic() - t0
    p2 = run(a.zarnet, prefs, 3000)
    t1 = time.monotonic()
    p2.wait()
    fps = 2400 / max(1e-3, (time.monotonic() - t1) - wall)  # frames beyond the first 600
    startup = max(0.5, wall - 600 / fps)
    played = 3600
    seen = set()
    problems, seen = check(prefs, seen)
    failures = list(problems)
    print(f"soak: {fps:.0f} frames/s, start-up {startup:.1f} s, {total} frames to play")

    kills = 0
    while played < total:
        left = total - played
        segment_kill = kills < a.kills
        # Spread the kills evenly over what is left, each at a random moment of its segment.
        budget = left if not segment_kill else max(600, left // (a.kills - kills + 1))
        p = run(a.zarnet, prefs, budget)
        start = time.monotonic()
        if segment_kill:
            at = startup * rng.uniform(0.3, 1.0) if rng.random() < 0.25 else startup + rng.uniform(0, budget / fps)
            while p.poll() is None and time.monotonic() - start < at:
                time.sleep(0.005)
            if p.poll() is None:
                p.send_signal(signal.SIGKILL)
                kills += 1
        p.wait()
        done = budget if p.returncode == 0 else max(0, int((time.monotonic() - start - startup) * fps))
        played += min(budget, done)
        if p.returncode not in (0, -signal.SIGKILL):
            failures.append(f"run exited {p.returncode}: {p.stderr.read().decode()[-300:]}")
        problems, keys = check(prefs, seen)
        seen |= keys
        failures += problems
        print(f"  run: exit {p.returncode}, ~{played / FPS / 60:.1f} of {a.minutes:g} min, {len(keys)} keys,"
              f" {'ok' if not problems else problems}")

    p = run(a.zarnet, prefs, 120, stats=os.path.join(work, "stats.json"))
    p.wait()
    game = json.load(open(os.path.join(work, "stats.json"))).get("game", {})
    problems, _ = check(prefs, seen)
    failures += problems
    print(f"soak: {kills} kills, game figures {game}")
    if not game.get("money_digest_ok", False):
        failures.append("money_digest_ok is false after restarting")
    for f in failures:
        print("FAIL:", f)
    print("soak: " + ("passed" if not failures else f"{len(failures)} problem(s)"))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
