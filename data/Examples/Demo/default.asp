<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">
<title>Demo board</title>
<link rel="stylesheet" type="text/css" href="style.css">
</head>
<body>
<div class="head">
  <img src="logo.png" width="48" height="48" alt="logo">
  <h1>Demo board</h1>
</div>
<div class="page">
  <h2>Pages of this example</h2>
  <ul>
    <li><a href="about.htm">About the board</a></li>
    <li><a href="contact.htm">Contact form</a></li>
    <li><a href="missing.htm">A page that does not exist</a> (shows nf.htm, the error page)</li>
  </ul>
  <h2>Configuration</h2>
  <p>This example answers at 192.168.0.100 on port 80. Change the address in
  <b>Project &gt; Configuration</b> before you publish it to your board.</p>
</div>
<div class="foot">Example project</div>
</body>
</html>
