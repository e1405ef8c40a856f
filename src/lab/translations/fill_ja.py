#!/usr/bin/env python3
"""Fills the lab's Japanese translations into marrowick_lab_ja.ts after lupdate.

Usage: src/lab/translations/fill_ja.py   (after `cmake --build --preset default --target
update_translations`, or lupdate by hand). The game's own words (レベル, 金, 宿, ...) stay the
game's words in both languages.
"""
import html
import pathlib
import re

JA = {
    "median": "中央値",
    "レベル": "レベル",
    "金": "金",
    "HP (maximum)": "HP（最大）",
    "deaths per 1000 battles": "戦闘1000回あたりの死亡回数",
    "宿 threshold (% of HP)": "宿に泊まるHP（％）",
    "逃亡 threshold (% of HP)": "逃亡するHP（％）",
    "the default settings": "既定の設定",
    "battles to レベル %1": "レベル%1までの戦闘回数",
    "deaths before レベル %1": "レベル%1までの死亡回数",
    "final レベル": "最終レベル",
    "final 金": "最終の金",
    "steps": "ステップ",
    "battles (median)": "戦闘回数（中央値）",
    "%1 against %2": "%2に対する%1",
    "turn steps": "ターンのステップ数",
    "battles": "戦闘回数",
    "Battles to reach each レベル": "各レベルに達するまでの戦闘回数",
    "レベル %1 reached in %2 of %3 runs": "レベル%1に達したのは%3回中%2回",
    "%1 over %2 and %3": "%2と%3ごとの%1",
    "not reached": "未到達",
    "%1 points are more than the %2 the lab keeps at once; marrowick-sim sweep runs larger grids":
        "%1点は、ラボが一度に保てる%2点を超えています。より大きな格子はmarrowick-sim sweepで実行できます",
    "grey:\nnot reached": "灰色：\n未到達",
    "Name": "名前",
    "When": "日時",
    "Settings": "設定",
    "Points": "点の数",
    "Runs": "実行回数",
    "Steps": "ステップ数",
    "Stored runs": "保存された実行",
    "Search the stored runs": "保存された実行を検索",
    "Open": "開く",
    "Rename…": "名前を変更…",
    "Delete…": "削除…",
    "Duplicate settings": "設定を複製",
    "Compare two": "2つを比較",
    "Balance lab — Marrowick": "バランスラボ — Marrowick",
    "Rename": "名前を変更",
    "Name:": "名前：",
    "The history cannot be used, so runs are not kept until this is fixed: %1. The file is left as it is.":
        "履歴を使えないため、直るまで実行は保存されません：%1。ファイルはそのままです。",
    "Delete %n stored run(s)? This cannot be undone.": "保存された実行を%n件削除しますか？元に戻せません。",
    "Select two stored runs to compare.": "比較する保存済みの実行を2つ選んでください。",
    "Run": "実行",
    "Cancel": "中止",
    "The history cannot be used: runs are not kept.": "履歴を使えません：実行は保存されません。",
    "&File": "ファイル(&F)",
    "Export chart as &PNG…": "グラフをPNGで書き出す(&P)…",
    "PNG images (*.png)": "PNG画像 (*.png)",
    "Export chart as &SVG…": "グラフをSVGで書き出す(&S)…",
    "SVG drawings (*.svg)": "SVG図 (*.svg)",
    "Export chart data as &CSV…": "グラフのデータをCSVで書き出す(&C)…",
    "Export chart data": "グラフのデータを書き出す",
    "CSV (*.csv)": "CSV (*.csv)",
    "Could not write %1": "%1に書き込めませんでした",
    "&Close": "閉じる(&C)",
    "&Run": "実行(&R)",
    "&Cancel": "中止(&C)",
    "&History": "履歴(&H)",
    "&Open": "開く(&O)",
    "&Compare two": "2つを比較(&C)",
    "&Duplicate settings": "設定を複製(&D)",
    "point ": "点 ",
    "against steps": "ステップに対して",
    "against battles": "戦闘回数に対して",
    "Trajectory": "推移",
    "Milestones": "到達レベル",
    "N = %1": "N = %1",
    "Sweep": "スイープ",
    "deaths on the way": "途中の死亡回数",
    "reached": "到達",
    "B − A battles": "戦闘回数の差 B − A",
    "%1 of %2": "%2回中%1回",
    "Showing %1": "%1を表示中",
    "Comparing A %1 with B %2": "A %1とB %2を比較中",
    "%1 of %2 points, about %3 s left": "%2点中%1点、残り約%3秒",
    "Cancelled: nothing was kept.": "中止しました：何も保存していません。",
    "Not kept in the history: %1": "履歴に保存できませんでした：%1",
    "Export chart": "グラフを書き出す",
    "宿 below % of HP": "宿（HPが％以下）",
    "逃亡 below % of HP": "逃亡（HPが％以下）",
    "Pace of the simulator window; changes nothing of a run": "シミュレーター画面の速さ。実行の結果は変わりません",
    "Enemy strength": "敵の強さ",
    "Experience an enemy carries per level": "敵のレベルあたりの経験値",
    "Money an enemy carries per level": "敵のレベルあたりの金",
    "Percentage by which the experience needed grows at each level": "レベルアップごとに必要な経験値が増える割合（％）",
    "Stay at the inn when HP falls below this share of its maximum": "HPが最大のこの割合を下回ったら宿に泊まる",
    "Flee when HP falls below this share of its maximum": "HPが最大のこの割合を下回ったら逃げる",
    "under a second": "1秒未満",
    "about %1 s": "約%1秒",
    "about %1 min": "約%1分",
    "about %1 h": "約%1時間",
    "about 200 a run": "1回あたり約200",
    "Runs at each point": "各点の実行回数",
    "Turn steps per run": "1回あたりのステップ数",
    "Seed of the first run": "最初の実行のシード",
    "A sample every (steps)": "記録の間隔（ステップ）",
    "No sweep: one point": "スイープなし：1点",
    "One setting": "設定1つ",
    "Two settings (a grid)": "設定2つ（格子）",
    "from": "から",
    "to": "まで",
    "by": "刻み",
    "The two axes of a grid must be two different settings.": "格子の2つの軸は別々の設定にしてください。",
    "%1: %2": "%1：%2",
    "%1 points × %2 runs × %3 steps: %4 on %5 threads": "%1点 × %2回 × %3ステップ：%5スレッドで%4",
}

path = pathlib.Path(__file__).with_name("marrowick_lab_ja.ts")
text = path.read_text(encoding="utf-8")
missing = []


def fill(match):
    head, source, middle, numerus = match.group(1), match.group(2), match.group(3), match.group(4)
    key = html.unescape(source)
    if key not in JA:
        missing.append(key)
        return match.group(0)
    translated = html.escape(JA[key], quote=False)
    body = f"<numerusform>{translated}</numerusform>" if numerus else translated
    return f"{head}<source>{source}</source>{middle}<translation>{body}</translation>"


text = re.sub(
    r'(<message(?: numerus="yes")?>\s*(?:<location[^>]*/>\s*)*)<source>(.*?)</source>(\s*)'
    r'<translation[^>]*>(\s*<numerusform>)?.*?</translation>',
    fill,
    text,
    flags=re.S,
)
path.write_text(text, encoding="utf-8")
if missing:
    raise SystemExit("no Japanese for: " + ", ".join(missing))
