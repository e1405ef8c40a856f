<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>QObject</name>
    <message>
        <location filename="../charts.cpp" line="102"/>
        <source>median</source>
        <translation>中央値</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="174"/>
        <location filename="../charts.cpp" line="282"/>
        <source>レベル</source>
        <translation>レベル</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="176"/>
        <source>金</source>
        <translation>金</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="178"/>
        <source>HP (maximum)</source>
        <translation>HP（最大）</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="180"/>
        <location filename="../charts.cpp" line="248"/>
        <source>deaths per 1000 battles</source>
        <translation>戦闘1000回あたりの死亡回数</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="205"/>
        <source>宿 threshold (% of HP)</source>
        <translation>宿に泊まるHP（％）</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="206"/>
        <source>逃亡 threshold (% of HP)</source>
        <translation>逃亡するHP（％）</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="229"/>
        <source>the default settings</source>
        <translation>既定の設定</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="240"/>
        <source>battles to レベル %1</source>
        <translation>レベル%1までの戦闘回数</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="242"/>
        <source>deaths before レベル %1</source>
        <translation>レベル%1までの死亡回数</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="244"/>
        <source>final レベル</source>
        <translation>最終レベル</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="246"/>
        <source>final 金</source>
        <translation>最終の金</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="257"/>
        <source>steps</source>
        <translation>ステップ</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="257"/>
        <source>battles (median)</source>
        <translation>戦闘回数（中央値）</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="258"/>
        <location filename="../charts.cpp" line="311"/>
        <source>%1 against %2</source>
        <translation>%2に対する%1</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="260"/>
        <source>turn steps</source>
        <translation>ターンのステップ数</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="260"/>
        <location filename="../charts.cpp" line="284"/>
        <source>battles</source>
        <translation>戦闘回数</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="281"/>
        <source>Battles to reach each レベル</source>
        <translation>各レベルに達するまでの戦闘回数</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="293"/>
        <source>レベル %1 reached in %2 of %3 runs</source>
        <translation>レベル%1に達したのは%3回中%2回</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="343"/>
        <source>%1 over %2 and %3</source>
        <translation>%2と%3ごとの%1</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="372"/>
        <source>grey:
not reached</source>
        <translation>灰色：
未到達</translation>
    </message>
    <message>
        <location filename="../charts.cpp" line="399"/>
        <source>not reached</source>
        <translation>未到達</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::HistoryPanel</name>
    <message>
        <location filename="../history_panel.cpp" line="34"/>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="34"/>
        <source>When</source>
        <translation>日時</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="34"/>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="34"/>
        <source>Points</source>
        <translation>点の数</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="34"/>
        <source>Runs</source>
        <translation>実行回数</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="34"/>
        <source>Steps</source>
        <translation>ステップ数</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="46"/>
        <source>Stored runs</source>
        <translation>保存された実行</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="47"/>
        <source>Search the stored runs</source>
        <translation>保存された実行を検索</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="62"/>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="63"/>
        <source>Rename…</source>
        <translation>名前を変更…</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="64"/>
        <source>Delete…</source>
        <translation>削除…</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="65"/>
        <source>Duplicate settings</source>
        <translation>設定を複製</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="66"/>
        <source>Compare two</source>
        <translation>2つを比較</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="76"/>
        <source>Balance lab — Marrowick</source>
        <translation>バランスラボ — Marrowick</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="82"/>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="82"/>
        <source>Name:</source>
        <translation>名前：</translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="99"/>
        <source>The history cannot be used, so runs are not kept until this is fixed: %1. The file is left as it is.</source>
        <translation>履歴を使えないため、直るまで実行は保存されません：%1。ファイルはそのままです。</translation>
    </message>
    <message numerus="yes">
        <location filename="../history_panel.cpp" line="185"/>
        <source>Delete %n stored run(s)? This cannot be undone.</source>
        <translation><numerusform>保存された実行を%n件削除しますか？元に戻せません。</numerusform></translation>
    </message>
    <message>
        <location filename="../history_panel.cpp" line="202"/>
        <source>Select two stored runs to compare.</source>
        <translation>比較する保存済みの実行を2つ選んでください。</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::LabWindow</name>
    <message>
        <location filename="../lab_window.cpp" line="34"/>
        <source>not reached</source>
        <translation>未到達</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="42"/>
        <location filename="../lab_window.cpp" line="244"/>
        <source>Balance lab — Marrowick</source>
        <translation>バランスラボ — Marrowick</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="44"/>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="45"/>
        <source>Cancel</source>
        <translation>中止</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="78"/>
        <source>The history cannot be used: runs are not kept.</source>
        <translation>履歴を使えません：実行は保存されません。</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="91"/>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="92"/>
        <source>Export chart as &amp;PNG…</source>
        <translation>グラフをPNGで書き出す(&amp;P)…</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="93"/>
        <source>PNG images (*.png)</source>
        <translation>PNG画像 (*.png)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="94"/>
        <source>Export chart as &amp;SVG…</source>
        <translation>グラフをSVGで書き出す(&amp;S)…</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="95"/>
        <source>SVG drawings (*.svg)</source>
        <translation>SVG図 (*.svg)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="96"/>
        <source>Export chart data as &amp;CSV…</source>
        <translation>グラフのデータをCSVで書き出す(&amp;C)…</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="98"/>
        <source>Export chart data</source>
        <translation>グラフのデータを書き出す</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="98"/>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="100"/>
        <location filename="../lab_window.cpp" line="349"/>
        <source>Could not write %1</source>
        <translation>%1に書き込めませんでした</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="103"/>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="104"/>
        <location filename="../lab_window.cpp" line="105"/>
        <source>&amp;Run</source>
        <translation>実行(&amp;R)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="107"/>
        <source>&amp;Cancel</source>
        <translation>中止(&amp;C)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="109"/>
        <source>&amp;History</source>
        <translation>履歴(&amp;H)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="110"/>
        <source>&amp;Open</source>
        <translation>開く(&amp;O)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="111"/>
        <source>&amp;Compare two</source>
        <translation>2つを比較(&amp;C)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="112"/>
        <source>&amp;Duplicate settings</source>
        <translation>設定を複製(&amp;D)</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="129"/>
        <source>point </source>
        <translation>点 </translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="135"/>
        <source>against steps</source>
        <translation>ステップに対して</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="135"/>
        <source>against battles</source>
        <translation>戦闘回数に対して</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="137"/>
        <source>Trajectory</source>
        <translation>推移</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="143"/>
        <source>Milestones</source>
        <translation>到達レベル</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="153"/>
        <source>N = %1</source>
        <translation>N = %1</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="155"/>
        <source>Sweep</source>
        <translation>スイープ</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="209"/>
        <source>レベル</source>
        <translation>レベル</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="213"/>
        <source>battles (median)</source>
        <translation>戦闘回数（中央値）</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="213"/>
        <source>deaths on the way</source>
        <translation>途中の死亡回数</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="214"/>
        <source>reached</source>
        <translation>到達</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="216"/>
        <source>B − A battles</source>
        <translation>戦闘回数の差 B − A</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="235"/>
        <source>%1 of %2</source>
        <translation>%2回中%1回</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="246"/>
        <source>Showing %1</source>
        <translation>%1を表示中</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="253"/>
        <source>Comparing A %1 with B %2</source>
        <translation>A %1とB %2を比較中</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="265"/>
        <source>%1 points are more than the %2 the lab keeps at once; marrowick-sim sweep runs larger grids</source>
        <translation>%1点は、ラボが一度に保てる%2点を超えています。より大きな格子はmarrowick-sim sweepで実行できます</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="294"/>
        <source>%1 of %2 points, about %3 s left</source>
        <translation>%2点中%1点、残り約%3秒</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="306"/>
        <source>Cancelled: nothing was kept.</source>
        <translation>中止しました：何も保存していません。</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="310"/>
        <source>Not kept in the history: %1</source>
        <translation>履歴に保存できませんでした：%1</translation>
    </message>
    <message>
        <location filename="../lab_window.cpp" line="345"/>
        <source>Export chart</source>
        <translation>グラフを書き出す</translation>
    </message>
</context>
<context>
    <name>marrowick::lab::SettingsForm</name>
    <message>
        <location filename="../settings_form.cpp" line="19"/>
        <source>宿 below % of HP</source>
        <translation>宿（HPが％以下）</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="20"/>
        <source>逃亡 below % of HP</source>
        <translation>逃亡（HPが％以下）</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="26"/>
        <source>Pace of the simulator window; changes nothing of a run</source>
        <translation>シミュレーター画面の速さ。実行の結果は変わりません</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="28"/>
        <source>Enemy strength</source>
        <translation>敵の強さ</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="30"/>
        <source>Experience an enemy carries per level</source>
        <translation>敵のレベルあたりの経験値</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="32"/>
        <source>Money an enemy carries per level</source>
        <translation>敵のレベルあたりの金</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="34"/>
        <source>Percentage by which the experience needed grows at each level</source>
        <translation>レベルアップごとに必要な経験値が増える割合（％）</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="37"/>
        <source>Stay at the inn when HP falls below this share of its maximum</source>
        <translation>HPが最大のこの割合を下回ったら宿に泊まる</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="40"/>
        <source>Flee when HP falls below this share of its maximum</source>
        <translation>HPが最大のこの割合を下回ったら逃げる</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="53"/>
        <source>under a second</source>
        <translation>1秒未満</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="54"/>
        <source>about %1 s</source>
        <translation>約%1秒</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="55"/>
        <source>about %1 min</source>
        <translation>約%1分</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="56"/>
        <source>about %1 h</source>
        <translation>約%1時間</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="72"/>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="82"/>
        <source>Runs</source>
        <translation>実行回数</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="89"/>
        <source>about 200 a run</source>
        <translation>1回あたり約200</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="90"/>
        <source>Runs at each point</source>
        <translation>各点の実行回数</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="91"/>
        <source>Turn steps per run</source>
        <translation>1回あたりのステップ数</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="92"/>
        <source>Seed of the first run</source>
        <translation>最初の実行のシード</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="93"/>
        <source>A sample every (steps)</source>
        <translation>記録の間隔（ステップ）</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="95"/>
        <source>Sweep</source>
        <translation>スイープ</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="98"/>
        <source>No sweep: one point</source>
        <translation>スイープなし：1点</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="98"/>
        <source>One setting</source>
        <translation>設定1つ</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="98"/>
        <source>Two settings (a grid)</source>
        <translation>設定2つ（格子）</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="113"/>
        <source>from</source>
        <translation>から</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="115"/>
        <source>to</source>
        <translation>まで</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="117"/>
        <source>by</source>
        <translation>刻み</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="169"/>
        <source>The two axes of a grid must be two different settings.</source>
        <translation>格子の2つの軸は別々の設定にしてください。</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="176"/>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <location filename="../settings_form.cpp" line="212"/>
        <source>%1 points × %2 runs × %3 steps: %4 on %5 threads</source>
        <translation>%1点 × %2回 × %3ステップ：%5スレッドで%4</translation>
    </message>
</context>
</TS>
